#include "features/pellory/data/business_wizard_controller.h"

#include "platform/preference_store.h"

namespace tav {

QList<WizardItem> BusinessWizardState::itemsFor(int step, const QString& categoryKey) const
{
    if (const WizardStepDraft* categories = draft.find(step))
        if (const QList<WizardItem>* items = categories->find(categoryKey))
            return *items;
    return {};
}

BusinessWizardController::BusinessWizardController(PreferenceStore& store, const QString& wizardSlug, QObject* parent)
    : QObject(parent), m_store(store), m_slug(wizardSlug)
{
    m_state.draft = readDraft();
    const QString key = wizardDraftKey(m_slug);
    connect(&m_store, &PreferenceStore::changed, this, [this, key](const QString& changedKey) {
        if (changedKey == key)
            reread();
    });
}

WizardDraft BusinessWizardController::readDraft() const
{
    const std::optional<QString> text = m_store.getString(wizardDraftKey(m_slug));
    return text ? decodeWizardDraft(*text) : WizardDraft();
}

void BusinessWizardController::reread()
{
    WizardDraft draft = readDraft();
    if (draft == m_state.draft)
        return;
    m_state.draft = std::move(draft);
    Q_EMIT changed();
}

} // namespace tav
