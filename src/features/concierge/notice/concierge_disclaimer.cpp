/*
 * Holds a notice over a page until its acknowledgement is found in the preference store or given
 * here. The gate starts blocked; attaching a store settles its state once, and accepting writes
 * the text "1" and lifts the notice without reading the store back.
 */
#include "features/concierge/notice/concierge_disclaimer.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "platform/preference_store.h"

namespace tav {

bool conciergeNoticeAcknowledged(const PreferenceStore& store)
{
    // A value of another type (a stored boolean) reads as no text at all.
    return store.getString(conciergeNoticeKey) == QStringLiteral("1");
}

ConciergeDisclaimer::ConciergeDisclaimer(QObject* parent) : QObject(parent) {}

void ConciergeDisclaimer::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "conciergeDisclaimer");
    if (registry)
        attach(&registry->get<PreferenceStore>());
}

void ConciergeDisclaimer::attach(PreferenceStore* store)
{
    m_store = store;
    // No store counts as not acknowledged, so the notice stays up; the signal goes out only when
    // the value flips.
    const bool blocked = !store || !conciergeNoticeAcknowledged(*store);
    if (blocked != m_blocked) {
        m_blocked = blocked;
        Q_EMIT blockedChanged();
    }
}

void ConciergeDisclaimer::accept()
{
    if (m_store)
        runInBackground(m_store->setString(conciergeNoticeKey, QStringLiteral("1")), m_store,
                        {QStringLiteral("concierge"), {}});
    if (m_blocked) {
        m_blocked = false;
        Q_EMIT blockedChanged();
    }
}

} // namespace tav
