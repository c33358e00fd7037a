/*
 * An in-memory implementation of the transport interface for tests. Calls are counted first, then
 * any failure switches are consulted, and only then is the stored list read or changed, so a
 * refused request still counts. Tests steer it through its public fields: they seed or inspect the
 * designations, choose the answers and release held listings by opening their gates.
 */
#pragma once

// The inheritor service in memory: the designations of every owner, the
// requests counted, and list pages that can be held until the test lets them
// go (to make two listings overlap).
#include "features/recipients/recipients_transport.h"

#include <QCoroSignal>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tav::test {

// Lets one held request go on.
class RequestGate : public QObject {
    Q_OBJECT
public:
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }
    bool isOpen() const { return m_open; }
Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

class MemoryRecipientsTransport : public RecipientsTransport {
public:
    struct Stored {
        QString owner; // as sent, lower-cased
        RecipientRecord record;
    };

    // Checks run in a fixed order: failAdds wins over rateLimitedAdd, and both win over
    // addAnswersId. With rateLimitedAdd at 2 the first add is stored, the second throws and the
    // third is stored again, since addRequests keeps rising.
    QCoro::Task<AddRecipientResult> addInheritor(QByteArray sealedEmail, QString emailHash, QByteArray sealedProfile,
                                                  QString ownerId) override
    {
        ++requests;
        ++addRequests;
        if (failAdds)
            throw RecipientsTransportException(QStringLiteral("adding failed"));
        if (addRequests == rateLimitedAdd)
            throw RecipientsRateLimitedException();
        if (addAnswersId)
            co_return AddRecipientResult{*addAnswersId, false};
        // Reached only by an add that is stored, so a refused one leaves the last value in place.
        lastSealedEmail = sealedEmail;
        Stored stored{recipientsOwnerId(ownerId),
                      RecipientRecord{nextId++, sealedProfile, emailHash, std::nullopt, std::nullopt, sealedEmail}};
        designations.append(stored);
        co_return AddRecipientResult{stored.record.id, true};
    }

    QCoro::Task<RecipientPage> listForOwner(QString ownerId, int page, int pageSize) override
    {
        ++requests;
        ++listRequests;
        if (holdLists) {
            auto gate = std::make_shared<RequestGate>();
            // Shared between the list and this coroutine, so the gate outlives the wait even if a
            // test clears the list.
            held.append(gate);
            co_await qCoro(gate.get(), &RequestGate::opened);
        }
        // Read after the gate opens: a test may change failLists, answerPage or the designations
        // while a listing is held, and the answer follows the later state.
        if (failLists)
            throw RecipientsTransportException(QStringLiteral("listing failed"));
        if (answerPage)
            co_return answerPage(page, pageSize);
        const QString owner = recipientsOwnerId(ownerId);
        QList<RecipientRecord> all;
        for (const Stored& s : designations)
            if (s.owner == owner)
                all.append(s.record);
        RecipientPage answer;
        answer.total = reportedTotal.value_or(all.size());
        // Pages count from 1: page 2 of size 10 skips 10 records and takes the next 10. A page
        // past the end is empty, while total does not depend on the page.
        answer.data = all.mid(qsizetype(page - 1) * pageSize, pageSize);
        co_return answer;
    }

    // Records the call and echoes the id without checking that such a designation exists.
    QCoro::Task<std::int64_t> invite(QByteArray sealedProfile, std::int64_t designationId) override
    {
        ++requests;
        invitations.append({designationId, sealedProfile});
        co_return designationId;
    }

    QCoro::Task<void> deleteInheritor(std::int64_t designationId) override
    {
        ++requests;
        ++deleteRequests;
        if (failDeletes)
            throw RecipientsTransportException(QStringLiteral("deleting failed"));
        const auto at = std::find_if(designations.begin(), designations.end(),
                                     [&](const Stored& s) { return s.record.id == designationId; });
        if (at == designations.end())
            throw RecipientNotFoundException(designationId);
        designations.erase(at);
        co_return;
    }

    // Points into designations, so the result is good only until that list next changes.
    RecipientRecord* find(std::int64_t id)
    {
        for (Stored& s : designations)
            if (s.record.id == id)
                return &s.record;
        return nullptr;
    }

    QList<Stored> designations;
    std::int64_t nextId = 1;
    int requests = 0;
    int listRequests = 0;
    int addRequests = 0;
    int deleteRequests = 0;
    bool failAdds = false;
    int rateLimitedAdd = 0; // the add request (counted from 1) answered 429; 0: none
    bool failDeletes = false;
    // The id every add answers with, storing nothing (a service that found
    // the designation it already had).
    std::optional<std::int64_t> addAnswersId;
    std::optional<std::int64_t> reportedTotal;
    // When set, answers every listing in place of the designations.
    std::function<RecipientPage(int page, int pageSize)> answerPage;
    bool failLists = false;
    bool holdLists = false;
    QList<std::shared_ptr<RequestGate>> held;
    QByteArray lastSealedEmail;
    QList<std::pair<std::int64_t, QByteArray>> invitations;
};

} // namespace tav::test
