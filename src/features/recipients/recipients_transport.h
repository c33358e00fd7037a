#pragma once

#include "core/tav_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace tav {

// One designation of a recipient as the inheritor service keeps it. The
// profile is sealed to the owner's keys; the service never sees it open.
struct RecipientRecord {
    std::int64_t id = 0;
    QByteArray piiData;                // the sealed profile; empty when the service has null
    QString emailHash;
    std::optional<QByteArray> ownerInfo; // nothing when missing or null; the application does not read it
    std::optional<QString> inheritorId;  // set once the recipient has accepted
    QByteArray sealedEmail;              // the sealed address; a profile of version 2 is bound to it

    friend bool operator==(const RecipientRecord&, const RecipientRecord&) = default;
};

// One page of an owner's designations, and how many they have in all pages.
struct RecipientPage {
    QList<RecipientRecord> data;
    std::int64_t total = 0;
};

struct AddRecipientResult {
    std::int64_t id = 0;
    bool isNewAdded = false;
};

// A failed answer of the inheritor service. Every kind below reads
// "RecipientsTransportException: <message>"; callers tell them apart by type.
class RecipientsTransportException : public TavException {
public:
    explicit RecipientsTransportException(const QString& message)
        : RecipientsTransportException(QStringLiteral("RecipientsTransportException"), message)
    {
    }

protected:
    RecipientsTransportException(const QString& typeName, const QString& message)
        : TavException(typeName, message, (QStringLiteral("RecipientsTransportException: ") + message).toStdString())
    {
    }
};

// No bearer token: the vault is locked or its session expired. Nothing was sent.
class RecipientsAuthRequiredException : public RecipientsTransportException {
public:
    RecipientsAuthRequiredException()
        : RecipientsTransportException(QStringLiteral("RecipientsAuthRequiredException"),
                                       QStringLiteral("no session token — the vault is locked/unauthenticated"))
    {
    }
};

// A 404 answer to an operation on one designation.
class RecipientNotFoundException : public RecipientsTransportException {
public:
    explicit RecipientNotFoundException(std::int64_t id)
        : RecipientsTransportException(QStringLiteral("RecipientNotFoundException"),
                                       QStringLiteral("designation %1 not found").arg(id))
    {
    }
};

// A 429 answer, whatever its body says.
class RecipientsRateLimitedException : public RecipientsTransportException {
public:
    RecipientsRateLimitedException()
        : RecipientsTransportException(QStringLiteral("RecipientsRateLimitedException"),
                                       QStringLiteral("rate limited by the inheritor service"))
    {
    }
};

// An answer of 2xx that is not JSON, or holds a value of another form.
using RecipientsDecodeException = NamedException<"RecipientsDecodeException">;

// Bytes as the service takes them: "0x" and lower-case hexadecimal.
QString recipientsHex(const QByteArray& bytes);
// Bytes as the service writes them, read leniently (an optional "0x", either
// case, an odd last digit ignored); a pair that is not hexadecimal throws
// RecipientsDecodeException.
QByteArray recipientsUnhex(QStringView text);
// The owner id as sent: lower-cased, with "0x" in front when it had none.
QString recipientsOwnerId(const QString& ownerId);

// The request bodies, compact, members in the service's order.
QByteArray addInheritorBody(const QByteArray& sealedEmail, const QString& emailHash, const QByteArray& sealedProfile,
                            const QString& ownerId);
QByteArray inviteBody(const QByteArray& sealedProfile, std::int64_t designationId);

// The answer readers; each throws RecipientsDecodeException for a body that is
// not JSON or a value of another form.
RecipientPage decodeRecipientPage(const QByteArray& body);
// Throws RecipientsTransportException "addInheritor: malformed response" when
// "id" is not a number or "isNewAdded" not a boolean.
AddRecipientResult decodeAddRecipientResult(const QByteArray& body);
std::int64_t decodeInviteAnswer(const QByteArray& body);

// The "message" text of an error body; empty when there is none.
QString recipientsServerMessage(const QByteArray& body);
// Passes a 2xx status; otherwise throws the exception the status means for
// the operation (a 404 is a missing designation only when one was named).
void ensureRecipients2xx(int status, const QByteArray& body, const QString& operation,
                         std::optional<std::int64_t> notFoundId = std::nullopt);

// The application's only client of the inheritor service. Every operation asks
// for the session's bearer token first and fails with
// RecipientsAuthRequiredException, sending nothing, when there is none.
// Nothing is retried.
class RecipientsTransport {
public:
    virtual ~RecipientsTransport() = default;

    virtual QCoro::Task<AddRecipientResult> addInheritor(QByteArray sealedEmail, QString emailHash,
                                                          QByteArray sealedProfile, QString ownerId) = 0;
    virtual QCoro::Task<RecipientPage> listForOwner(QString ownerId, int page, int pageSize) = 0;
    // The id the service answers with.
    virtual QCoro::Task<std::int64_t> invite(QByteArray sealedProfile, std::int64_t designationId) = 0;
    virtual QCoro::Task<void> deleteInheritor(std::int64_t designationId) = 0;
};

// Reads an owner's designations page by page, `pageSize` rows asked each
// time, and ends whatever the service answers. A page with fewer rows than
// asked, or one that brings the designations read to the answer's "total",
// is the last. The listing fails with RecipientsTransportException, naming
// the cause, on a "total" below zero or beyond what `maxPages` pages hold, on
// a page whose rows are all designations read already, and when it has not
// ended after `maxPages` pages. A designation a page repeats is passed over.
// The transport must outlive the reader.
class RecipientPages {
public:
    RecipientPages(RecipientsTransport& transport, QString ownerId, int pageSize, int maxPages);
    // The designations of the next page not read before; nothing once the
    // listing has ended.
    QCoro::Task<std::optional<QList<RecipientRecord>>> next();
    // The designations of every page left, in order.
    QCoro::Task<QList<RecipientRecord>> rest();

private:
    RecipientsTransport& m_transport;
    QString m_ownerId;
    int m_pageSize;
    int m_maxPages;
    int m_page = 0;
    bool m_ended = false;
    QSet<std::int64_t> m_read;
};

} // namespace tav
