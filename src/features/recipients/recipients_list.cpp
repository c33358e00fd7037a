/*
 * Loads the recipients in the background and keeps the newest answer as an AsyncValue that pages
 * can read at any time. A load goes from load() through the coroutine loadInto() to a callback,
 * which decides whether the answer still counts and stores it with set(). Two counters order
 * overlapping loads: one numbers the starts, the other remembers the latest start whose answer was
 * taken. Nothing is fetched until read() has been called once.
 */
#include "features/recipients/recipients_list.h"

#include "core/background.h"
#include "features/recipients/recipients_repository.h"
#include "session/vault_session.h"

#include <QPointer>

namespace tav {

namespace {

// The repository is taken by value, so the coroutine frame keeps it alive while list() is
// suspended, even if setRepository() replaces it meanwhile. Exceptions from list() become error
// values here.
QCoro::Task<void> loadInto(std::shared_ptr<RecipientsRepository> repository,
                           std::function<void(AsyncValue<QList<Recipient>>, QString)> deliver)
{
    std::optional<AsyncValue<QList<Recipient>>> outcome;
    QString failureType;
    try {
        QList<Recipient> recipients = co_await repository->list();
        outcome = AsyncValue<QList<Recipient>>::data(std::move(recipients));
    } catch (const TavException& e) {
        outcome = AsyncValue<QList<Recipient>>::error(exceptionText(e));
        failureType = e.typeName();
    } catch (const std::exception& e) {
        outcome = AsyncValue<QList<Recipient>>::error(exceptionText(e));
        failureType = QStringLiteral("exception");
    } catch (...) {
        outcome = AsyncValue<QList<Recipient>>::error(QStringLiteral("unknown failure"));
        failureType = QStringLiteral("exception");
    }
    deliver(std::move(*outcome), failureType);
}

} // namespace

const AsyncValue<QList<Recipient>>& RecipientsList::read()
{
    if (!m_read) {
        m_read = true;
        load();
    }
    return m_value;
}

void RecipientsList::invalidate()
{
    if (m_read)
        load();
}

void RecipientsList::setRepository(std::shared_ptr<RecipientsRepository> repository)
{
    // Taking a fresh number and accepting it at once puts earlier loads at or below m_accepted, so
    // their answers fail the test in load().
    m_repository = std::move(repository);
    // What an older repository still delivers is dropped.
    m_accepted = ++m_started;
    if (m_read)
        load();
    else
        m_value = AsyncValue<QList<Recipient>>::loading();
}

void RecipientsList::load()
{
    // Being locked is an answer too: it takes a number, so a load still running cannot overwrite
    // the error.
    if (!m_repository) {
        m_accepted = ++m_started;
        set(AsyncValue<QList<Recipient>>::error(exceptionText(VaultLockedException())),
            QStringLiteral("VaultLockedException"));
        return;
    }
    const std::uint64_t call = ++m_started;
    set(m_value.hasValue() ? m_value.reloading() : AsyncValue<QList<Recipient>>::loading());
    QPointer<RecipientsList> self(this);
    // With loads 1 and 2 running, if 2 answers first m_accepted becomes 2 and 1 is dropped; if 1
    // answers first it is shown until 2 arrives.
    auto deliver = [self, call](AsyncValue<QList<Recipient>> outcome, QString failureType) {
        if (!self || call <= self->m_accepted)
            return; // a newer load already answered, or another repository
        self->m_accepted = call;
        // The error is attached to the current value instead of replacing it, which keeps the
        // earlier list.
        if (outcome.hasError() && self->m_value.hasValue())
            outcome = self->m_value.failed(outcome.errorText());
        self->set(std::move(outcome), std::move(failureType));
    };
    QCoro::Task<void> task = loadInto(m_repository, std::move(deliver));
    runInBackground(std::move(task), this, {QStringLiteral("recipients"), {}});
}

void RecipientsList::set(AsyncValue<QList<Recipient>> value, QString failureType)
{
    m_value = std::move(value);
    // The type name is cleared for a value without an error, so it cannot outlast the failure it
    // belongs to.
    m_failureType = m_value.hasError() ? std::move(failureType) : QString();
    Q_EMIT changed();
}

} // namespace tav
