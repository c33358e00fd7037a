#pragma once

#include "features/pellory/data/business_wizard_draft.h"

#include <QObject>

#include <optional>

namespace tav {

class PreferenceStore;

// What one business wizard holds while the owner fills it in.
struct BusinessWizardState {
    WizardDraft draft;
    bool busy = false;
    // The label of the required category that blocked the last save.
    std::optional<QString> errorCategoryTitle;
    // Raised by one after every change of the draft.
    int savedTick = 0;

    // The category's items, empty when the step or the category has none.
    QList<WizardItem> itemsFor(int step, const QString& categoryKey) const;

    bool operator==(const BusinessWizardState&) const = default;
};

// The state of one business wizard, its draft read from the preference store
// under wizardDraftKey(slug) when made (an absent or unreadable document gives
// the empty draft). It follows that key: when the stored text changes, the
// draft is read again, and changed() is emitted when it differs.
class BusinessWizardController : public QObject {
    Q_OBJECT
public:
    BusinessWizardController(PreferenceStore& store, const QString& wizardSlug, QObject* parent = nullptr);

    const QString& wizardSlug() const { return m_slug; }
    const BusinessWizardState& state() const { return m_state; }

Q_SIGNALS:
    void changed();

private:
    WizardDraft readDraft() const;
    void reread();

    PreferenceStore& m_store;
    QString m_slug;
    BusinessWizardState m_state;
};

} // namespace tav
