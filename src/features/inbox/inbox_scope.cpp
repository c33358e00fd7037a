#include "features/inbox/inbox_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "surface/demo_surface_controller.h"
#include "features/inbox/data/inbox_providers.h"
#include "session/session_side.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"

namespace tav {

InboxScope::InboxScope(ScopeRegistry& scope) : m_scope(scope), m_ids(std::make_unique<DemoIdSource>()) {}

InboxScope::~InboxScope() = default;

SessionSideController& InboxScope::sessionSide()
{
    if (!m_sessionSide)
        m_sessionSide = std::make_unique<SessionSideController>(m_scope.get<PreferenceStore>());
    return *m_sessionSide;
}

DemoSurfaceController& InboxScope::demoSurface()
{
    if (!m_demoSurface) {
        m_demoSurface = std::make_unique<DemoSurfaceController>(
            m_scope.get<PreferenceStore>(), m_scope.get<DeviceSealer>().sealer, m_scope.get<Clock>(), *m_ids, sessionSide());
        // A change the store could not write stays in memory for this run;
        // the owner hears of it once per failed write. A change refused
        // (a document it does not write) is not made, and says so.
        QObject::connect(m_demoSurface.get(), &DemoSurfaceController::writeFailed, m_demoSurface.get(),
                         [&scope = m_scope, surface = m_demoSurface.get()] {
                             scope.get<SnackMessenger>().show(scope.get<L10n>().messages().text(
                                 surface->isReadOnly() ? QStringLiteral("customerSurfaceReadOnly")
                                                       : QStringLiteral("customerSurfaceWriteFailed")));
                         });
    }
    return *m_demoSurface;
}

} // namespace tav

namespace tav {

InboxProviders& InboxScope::inboxProviders()
{
    if (!m_inboxProviders)
        m_inboxProviders = std::make_unique<InboxProviders>(demoSurface());
    return *m_inboxProviders;
}

} // namespace tav
