#pragma once

#include "features/pellory/data/business_wizard_draft.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>

namespace tav {

class Clock;

// Where a completed step of a business wizard is saved.
class BusinessVaultStore {
public:
    virtual ~BusinessVaultStore() = default;
    // Saves one step: per category key, its items. Completes when stored.
    virtual QCoro::Task<void> persistStep(WizardStepDraft stepData, int step, QString wizardSlug,
                                          QString sectionKey) = 0;
    // Everything stored for the wizard, per step; empty when nothing is.
    virtual QCoro::Task<WizardDraft> load(QString wizardSlug) = 0;
};

// Keeps the saved steps in memory for the life of the scope; nothing survives
// a restart. A save waits 300 ms on the clock, then replaces what was stored
// for that step with its copy; the section key is not used.
class InMemoryBusinessVaultStore final : public BusinessVaultStore {
public:
    explicit InMemoryBusinessVaultStore(Clock& clock) : m_clock(clock) {}

    QCoro::Task<void> persistStep(WizardStepDraft stepData, int step, QString wizardSlug, QString sectionKey) override;
    QCoro::Task<WizardDraft> load(QString wizardSlug) override;

private:
    Clock& m_clock;
    QHash<QString, WizardDraft> m_saved;
};

// Completes once `delay` has passed on the clock (a single-shot timer of it).
QCoro::Task<void> waitOn(Clock& clock, std::chrono::milliseconds delay);

} // namespace tav
