/*
 * Builds request bodies for the inheritor service, turns its JSON answers into records and sorts
 * HTTP statuses into exceptions. Sealed bytes travel as hex text. One malformed record fails its
 * whole page, though some members may be null or missing. RecipientPages asks the transport page
 * by page and uses the ids read so far to drop repeats, find the end and stop a listing that does
 * not advance; its calls share that state, so each next() must finish before another starts.
 */
#include "features/recipients/recipients_transport.h"

#include "core/hex.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

Json parsed(const QByteArray& body)
{
    return Json::parse(body.constData(), body.constData() + body.size(), nullptr, /*allow_exceptions=*/false);
}

Json parsedObject(const QByteArray& body, const char* what)
{
    const Json json = parsed(body);
    if (json.is_discarded())
        throw RecipientsDecodeException(QStringLiteral("%1 is not JSON").arg(QLatin1String(what)));
    if (!json.is_object())
        throw RecipientsDecodeException(QStringLiteral("%1 is not a JSON object").arg(QLatin1String(what)));
    return json;
}

// A JSON number as an integer, its fraction cut.
std::optional<std::int64_t> truncated(const Json& value)
{
    // Must come before the integer test, which is true for unsigned values too:
    // 9223372036854775808, one above the largest int64, would turn negative there instead of being
    // refused.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())
            ? std::optional<std::int64_t>(std::int64_t(value.get<std::uint64_t>())) : std::nullopt;
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // The bounds lie a little inside the int64 range, about 9.22e18, because converting a
        // double beyond it is undefined. So 12.9 gives 12, 1e3 gives 1000 and 1e19 is refused.
        if (std::isfinite(d) && d < 9.2e18 && d > -9.2e18)
            return std::int64_t(d);
    }
    return std::nullopt;
}

const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::int64_t integerMember(const Json& object, const char* key, const char* what)
{
    const Json* value = member(object, key);
    if (!value)
        throw RecipientsDecodeException(QStringLiteral("%1 \"%2\" is missing").arg(QLatin1String(what), QLatin1String(key)));
    const std::optional<std::int64_t> n = truncated(*value);
    if (!n)
        throw RecipientsDecodeException(
            QStringLiteral("%1 \"%2\" is not a number in range").arg(QLatin1String(what), QLatin1String(key)));
    return *n;
}

// A text member; nothing for null or a missing key when `nullable`.
std::optional<QString> textMember(const Json& object, const char* key, bool nullable)
{
    const Json* value = member(object, key);
    if (nullable && (!value || value->is_null()))
        return std::nullopt;
    // A member of another type is refused even when nullable. Without nullable the call either
    // throws or returns a text, which lets recordOf dereference the result.
    if (!value || !value->is_string())
        throw RecipientsDecodeException(QStringLiteral("record \"%1\" is not a string").arg(QLatin1String(key)));
    return QString::fromStdString(value->get<std::string>());
}

QByteArray bytesMember(const Json& object, const char* key)
{
    const std::optional<QString> text = textMember(object, key, /*nullable=*/true);
    return text ? recipientsUnhex(*text) : QByteArray();
}

RecipientRecord recordOf(const Json& object)
{
    if (!object.is_object())
        throw RecipientsDecodeException(QStringLiteral("record is not a JSON object"));
    RecipientRecord record;
    record.id = integerMember(object, "id", "record");
    record.piiData = bytesMember(object, "pii_data");
    record.sealedEmail = bytesMember(object, "email");
    record.emailHash = *textMember(object, "email_hash", false);
    // Read only for the check: a record without this text is refused, and the value is not kept.
    textMember(object, "vault_owner_id", false);
    if (const std::optional<QString> info = textMember(object, "owner_info", true))
        record.ownerInfo = recipientsUnhex(*info);
    // Decrypt takes the status from has_value() alone: null and a missing key count as no
    // inheritor, while an empty string counts as one.
    record.inheritorId = textMember(object, "inheritor_id", true);
    return record;
}

QByteArray compact(const Json& json) { return QByteArray::fromStdString(json.dump()); }

} // namespace

QString recipientsHex(const QByteArray& bytes) { return hexWithPrefix(bytes); }

QByteArray recipientsUnhex(QStringView text) { return lenientHexBytesOrThrow<RecipientsDecodeException>(text); }

QString recipientsOwnerId(const QString& ownerId)
{
    // Brings the id to one spelling: "AB12" and "0xAB12" both become "0xab12".
    const QString lower = ownerId.toLower();
    return ownerId.startsWith(QLatin1String("0x")) ? lower : QStringLiteral("0x") + lower;
}

QByteArray addInheritorBody(const QByteArray& sealedEmail, const QString& emailHash, const QByteArray& sealedProfile,
                            const QString& ownerId)
{
    Json json;
    json["vault_owner_id"] = recipientsOwnerId(ownerId).toStdString();
    json["email"] = recipientsHex(sealedEmail).toStdString();
    json["email_hash"] = emailHash.toStdString();
    json["pii_data"] = recipientsHex(sealedProfile).toStdString();
    return compact(json);
}

QByteArray inviteBody(const QByteArray& sealedProfile, std::int64_t designationId)
{
    Json json;
    json["vault_inheritor_id"] = designationId;
    json["pii_data"] = recipientsHex(sealedProfile).toStdString();
    return compact(json);
}

RecipientPage decodeRecipientPage(const QByteArray& body)
{
    const Json object = parsedObject(body, "list answer");
    RecipientPage page;
    // Missing or null data is an empty page, but the total is required in any case, since
    // RecipientPages decides by it.
    if (const Json* data = member(object, "data"); data && !data->is_null()) {
        if (!data->is_array())
            throw RecipientsDecodeException(QStringLiteral("list answer \"data\" is not an array"));
        page.data.reserve(qsizetype(data->size()));
        for (const Json& element : *data)
            page.data.append(recordOf(element));
    }
    page.total = integerMember(object, "total", "list answer");
    return page;
}

AddRecipientResult decodeAddRecipientResult(const QByteArray& body)
{
    const Json object = parsedObject(body, "addInheritor answer");
    const Json* id = member(object, "id");
    const Json* added = member(object, "isNewAdded");
    const std::optional<std::int64_t> n = id ? truncated(*id) : std::nullopt;
    if (!n || !added || !added->is_boolean())
        throw RecipientsTransportException(QStringLiteral("addInheritor: malformed response"));
    return AddRecipientResult{*n, added->get<bool>()};
}

std::int64_t decodeInviteAnswer(const QByteArray& body)
{
    return integerMember(parsedObject(body, "invite answer"), "id", "invite answer");
}

// Serves the reporting of a failure, so a body that is not JSON, such as a proxy's HTML page,
// gives an empty text and no second exception.
QString recipientsServerMessage(const QByteArray& body)
{
    const Json json = parsed(body);
    const Json* message = json.is_object() ? member(json, "message") : nullptr;
    return message && message->is_string() ? QString::fromStdString(message->get<std::string>()) : QString();
}

void ensureRecipients2xx(int status, const QByteArray& body, const QString& operation, std::optional<std::int64_t> notFoundId)
{
    if (status >= 200 && status <= 299)
        return;
    if (status == 429)
        throw RecipientsRateLimitedException();
    // Without an id, a 404 is an ordinary failure. With one, it becomes the exception that
    // replacing takes as already revoked.
    if (status == 404 && notFoundId)
        throw RecipientNotFoundException(*notFoundId);
    throw RecipientsTransportException(
        QStringLiteral("%1 failed: HTTP %2 %3").arg(operation).arg(status).arg(recipientsServerMessage(body)));
}

RecipientPages::RecipientPages(RecipientsTransport& transport, QString ownerId, int pageSize, int maxPages)
    : m_transport(transport), m_ownerId(std::move(ownerId)), m_pageSize(pageSize), m_maxPages(maxPages)
{
}

QCoro::Task<std::optional<QList<RecipientRecord>>> RecipientPages::next()
{
    if (m_ended)
        co_return std::nullopt;
    // Also marks the listing ended, so a next() after such a failure reports the end and asks
    // nothing more.
    const auto fail = [this](const QString& cause) {
        m_ended = true;
        return RecipientsTransportException(QStringLiteral("listForOwner: ") + cause);
    };
    if (m_page >= m_maxPages)
        throw fail(QStringLiteral("the listing goes on past %1 pages").arg(m_maxPages));
    ++m_page;
    QCoro::Task<RecipientPage> asking = m_transport.listForOwner(m_ownerId, m_page, m_pageSize);
    const RecipientPage got = co_await std::move(asking);
    if (got.total < 0)
        throw fail(QStringLiteral("the answer counts %1 designations").arg(got.total));
    // Widened first, so the product cannot overflow an int. With 100 pages of 200 the limit is
    // 20,000, and a total of 20,001 fails at once instead of after 100 requests.
    if (got.total > std::int64_t(m_maxPages) * m_pageSize)
        throw fail(QStringLiteral("the answer counts %1 designations, beyond %2 pages of %3")
                       .arg(got.total)
                       .arg(m_maxPages)
                       .arg(m_pageSize));
    QList<RecipientRecord> fresh;
    for (const RecipientRecord& record : got.data) {
        // Pages are separate requests, so a designation added between them can push a record onto
        // the next page; the first reading is kept.
        if (m_read.contains(record.id))
            continue;
        m_read.insert(record.id);
        fresh.append(record);
    }
    // A service that gives the same page again would otherwise keep the loop going up to the page
    // limit.
    if (!got.data.isEmpty() && fresh.isEmpty())
        throw fail(QStringLiteral("page %1 repeats designations listed already").arg(m_page));
    // Measured on the page as received, since dropped repeats would make a full page look short.
    // With pages of 200 and a total of 450, the third page has 50 and ends the listing; with a
    // total of 400, the second reaches the total and no third is asked.
    if (got.data.size() < m_pageSize || m_read.size() >= got.total)
        m_ended = true;
    co_return fresh;
}

// Gathers from where the reading stands. An exception from next() drops what was gathered, so no
// partial listing gets out.
QCoro::Task<QList<RecipientRecord>> RecipientPages::rest()
{
    QList<RecipientRecord> records;
    for (;;) {
        QCoro::Task<std::optional<QList<RecipientRecord>>> reading = next();
        const std::optional<QList<RecipientRecord>> page = co_await std::move(reading);
        if (!page)
            co_return records;
        records.append(*page);
    }
}

} // namespace tav
