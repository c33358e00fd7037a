#include "features/pellory/data/business_vault_store.h"

#include "core/clock.h"

#include <QCoroFuture>
#include <QPromise>

#include <memory>

namespace tav {

namespace {
constexpr std::chrono::milliseconds kSaveDelay{300};
}

QCoro::Task<void> waitOn(Clock& clock, std::chrono::milliseconds delay)
{
    auto promise = std::make_shared<QPromise<void>>();
    const QFuture<void> due = promise->future();
    promise->start();
    clock.startSingleShot(delay, [promise] { promise->finish(); });
    co_await due;
}

QCoro::Task<void> InMemoryBusinessVaultStore::persistStep(WizardStepDraft stepData, int step, QString wizardSlug,
                                                           QString /*sectionKey*/)
{
    co_await waitOn(m_clock, kSaveDelay);
    // The maps and lists are values: what is kept is a copy, whatever the
    // caller does with its own afterwards.
    m_saved[wizardSlug].set(step, std::move(stepData));
}

QCoro::Task<WizardDraft> InMemoryBusinessVaultStore::load(QString wizardSlug)
{
    co_return m_saved.value(wizardSlug);
}

} // namespace tav
