/*
 * Decides what a reviewer may see of a vault and whether an invitation still stands. One static
 * table of scope categories feeds the key list, the entry test and the labels. An entry is
 * admitted by its section and document type; removing its secret fields is a separate call that
 * the caller has to make. Expiry text becomes milliseconds through a fast reader for the stored
 * form, with the Qt parser behind it, and the status follows from comparing that number with the
 * caller's time.
 */
#include "features/review/data/review_rules.h"

#include "l10n/app_localizations.h"
#include "vaultdata/crypto_vault_repository.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <chrono>

namespace tav {

namespace {

constexpr int kTokenBytes = 32;

// An entry fits a category when its section is in sections and, if there are keywords, its
// document type contains one of them. messageSuffix ends the message ids: "reviewScopeLabel" and
// "RealEstate" make "reviewScopeLabelRealEstate".
struct ScopeCategory {
    QLatin1StringView key;
    QLatin1StringView messageSuffix;
    QList<QLatin1StringView> sections;
    QList<QLatin1StringView> keywords; // none: the whole section
};

const std::array<ScopeCategory, 7>& scopeCategories()
{
    using L = QLatin1StringView;
    // Keywords must be lower case: they are compared case-sensitively with a document type already
    // lower-cased. The order of the rows is the order reviewScopeKeys gives out.
    static const std::array<ScopeCategory, 7> table{{
        {L("will"), L("Will"), {L("legal-financial-documents")},
         {L("will"), L("codicil"), L("letter of intent"), L("wishes")}},
        {L("trust"), L("Trust"), {L("legal-financial-documents")}, {L("trust")}},
        {L("insurance"), L("Insurance"), {L("legal-financial-documents")}, {L("insurance"), L("life insurance")}},
        {L("real_estate"), L("RealEstate"), {L("home-possessions")}, {}},
        {L("financial"), L("Financial"), {L("legal-financial-documents")},
         {L("bank"), L("account"), L("investment"), L("retirement"), L("brokerage"), L("savings")}},
        {L("business"), L("Business"), {L("business-overview"), L("partners"), L("operations")},
         {L("shareholder"), L("buy-sell"), L("operating")}},
        {L("digital_assets"), L("DigitalAssets"), {L("assets-digital-access")},
         {L("digital asset"), L("cryptocurrency"), L("crypto")}},
    }};
    return table;
}

// The pointer leads into the static table and stays good for the whole run; null means an unknown
// key, which each caller tests for.
const ScopeCategory* categoryOf(const QString& key)
{
    for (const ScopeCategory& category : scopeCategories())
        if (category.key == key)
            return &category;
    return nullptr;
}

QString documentTypeOf(const OrderedJson& fields)
{
    if (!fields.is_object())
        return {};
    const auto it = fields.find("documentType");
    if (it == fields.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).toLower();
    // A number or other JSON value is matched by its written form, so 12 reads as "12".
    return QString::fromStdString(it->dump()).toLower();
}

// All but the two anchored patterns match anywhere in the key: "wifiPassword" is withheld, and
// ".?" lets "seedPhrase" and "seed_phrase" both match. "pin" has to be the whole key, or
// "shipping" would be withheld too.
const std::array<QRegularExpression, 7>& secretFieldPatterns()
{
    constexpr auto ci = QRegularExpression::CaseInsensitiveOption;
    // "$" would also match before a final line feed; "\z" is the very end.
    static const std::array<QRegularExpression, 7> patterns{{
        QRegularExpression(QStringLiteral("password"), ci),
        QRegularExpression(QStringLiteral("^pin\\z"), ci),
        QRegularExpression(QStringLiteral("recovery.?phrase"), ci),
        QRegularExpression(QStringLiteral("seed.?phrase"), ci),
        QRegularExpression(QStringLiteral("private.?key"), ci),
        QRegularExpression(QStringLiteral("secret"), ci),
        QRegularExpression(QStringLiteral("^_")),
    }};
    return patterns;
}

QString scopeText(const AppLocalizations& messages, const char* prefix, const QString& key)
{
    const ScopeCategory* category = categoryOf(key);
    if (!category)
        return key;
    return messages.text(QString::fromLatin1(prefix) + category->messageSuffix);
}

} // namespace

QString generateReviewToken()
{
    return generateReviewToken(secureRandomBytes);
}

QString generateReviewToken(const ReviewRandomBytes& random)
{
    const QByteArray bytes = random(kTokenBytes);
    Q_ASSERT(bytes.size() == kTokenBytes);
    return QString::fromLatin1(bytes.toHex());
}

QString reviewInvitationId(const QString& token) { return QStringLiteral("inv_") + token.left(12); }

const QStringList& reviewScopeKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const ScopeCategory& category : scopeCategories())
            out.append(category.key);
        return out;
    }();
    return keys;
}

bool entryMatchesReviewScope(const QString& sectionId, const OrderedJson& fields, const QStringList& scope)
{
    if (scope.isEmpty())
        return false;
    // The document type is read only for an entry of a granted section.
    std::optional<QString> documentType;
    // The categories are alternatives: the first that admits the entry decides, and unknown keys
    // are passed over.
    for (const QString& key : scope) {
        const ScopeCategory* category = categoryOf(key);
        if (!category || !category->sections.contains(sectionId))
            continue;
        if (category->keywords.isEmpty())
            return true;
        if (!documentType)
            documentType = documentTypeOf(fields);
        // A part of the type is enough: "Life Insurance Policy", lower-cased, contains
        // "insurance". An empty type contains none of the keywords.
        for (const QLatin1StringView keyword : category->keywords)
            if (documentType->contains(keyword))
                return true;
    }
    return false;
}

bool isSecretReviewField(const QString& key)
{
    // The same few keys come back on every entry of a portal: each is matched
    // against the patterns once per thread, and the answer kept (a bounded
    // memo, started afresh when full).
    thread_local QHash<QString, bool> answers;
    if (const auto known = answers.constFind(key); known != answers.cend())
        return *known;
    const bool secret = std::ranges::any_of(
        secretFieldPatterns(), [&](const QRegularExpression& pattern) { return pattern.match(key).hasMatch(); });
    // Emptied before the insert, so the memo holds at most 4096 keys.
    if (answers.size() >= 4096)
        answers.clear();
    answers.insert(key, secret);
    return secret;
}

OrderedJson stripReviewSecrets(const OrderedJson& fields)
{
    OrderedJson out = OrderedJson::object();
    if (!fields.is_object())
        return out;
    for (const auto& [key, value] : fields.items())
        if (!isSecretReviewField(QString::fromStdString(key)))
            out[key] = value;
    return out;
}

namespace {

// The store's own form, "YYYY-MM-DDTHH:MM:SS.fffZ" (any number of fraction
// digits, or none), read without the general parser, which costs a hundred
// times more; none for any other text, and for fields out of their ordinary
// ranges, which the general parser then reads.
std::optional<std::int64_t> storedUtcMs(QStringView text)
{
    // Reads length digits starting at at; -1 marks a character that is not a digit, which the
    // range checks below turn into no result.
    const auto number = [&](qsizetype at, qsizetype length) -> int {
        int value = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return -1;
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    // The length is tested first, since the fixed positions exist only in a text long enough. The
    // shortest form, "2025-01-02T03:04:05Z", has 20 characters.
    if (text.size() < 20 || text.back() != u'Z' || text[4] != u'-' || text[7] != u'-' || text[10] != u'T'
        || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    int millis = 0;
    if (text.size() > 20) {
        // 21 is the 19 characters up to the seconds, the point and the "Z".
        const qsizetype digits = text.size() - 21;
        if (text[19] != u'.' || digits < 1)
            return std::nullopt;
        for (qsizetype i = 20; i < 20 + digits; ++i)
            if (text[i] < u'0' || text[i] > u'9')
                return std::nullopt;
        // Up to three digits count and the rest are dropped: ".5" gives 5 * 100 = 500, ".25" gives
        // 250, ".123456" gives 123.
        millis = number(20, std::min<qsizetype>(digits, 3)) * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
    }
    // A negative month or day must be turned away before the casts to unsigned below; days that do
    // not exist, such as 30 February, are left to date.ok().
    if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    if (!date.ok())
        return std::nullopt;
    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    // 1970-01-02T01:00:00.5Z has days = 1: 25 hours, 1500 minutes, 90,000,000 ms, and with the
    // fraction 90,000,500.
    return ((days * 24 + hour) * 60 + minute) * 60'000LL + second * 1000LL + millis;
}

} // namespace

std::optional<std::int64_t> reviewExpiryMs(const QString& expiresAt)
{
    if (const auto stored = storedUtcMs(expiresAt))
        return stored;
    // The store writes microseconds when they are not zero, which the parser
    // does not read; cut the fraction to milliseconds, a comparison with a
    // time in whole milliseconds answers the same.
    QStringView text(expiresAt);
    // Declared out here because text becomes a view of it and is read after the block.
    QString cut;
    if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
        qsizetype end = dot + 1;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        // Keeps the point and three digits and joins what follows the fraction: ".123456+02:00"
        // becomes ".123+02:00".
        if (end - dot - 1 > 3) {
            cut = text.first(dot + 4).toString();
            cut += text.sliced(end);
            text = cut;
        }
    }
    // A text that names no zone is read as local time.
    const QDateTime expiry = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!expiry.isValid())
        return std::nullopt;
    return expiry.toMSecsSinceEpoch();
}

QString effectiveReviewStatus(const QString& status, const QString& expiresAt, std::int64_t nowMs)
{
    // Tested before the expiry, so a revoked invitation stays "revoked" after its date has passed.
    if (status == u"revoked" || status == u"expired")
        return status;
    const auto expiry = reviewExpiryMs(expiresAt);
    if (!expiry)
        return status;
    // An expiry equal to nowMs still stands; one millisecond later it is expired.
    return *expiry < nowMs ? QStringLiteral("expired") : status;
}

bool isActiveReviewStatus(const QString& effectiveStatus)
{
    return effectiveStatus == u"pending" || effectiveStatus == u"accepted";
}

QString reviewScopeLabel(const AppLocalizations& messages, const QString& key)
{
    return scopeText(messages, "reviewScopeLabel", key);
}

QString reviewScopeHint(const AppLocalizations& messages, const QString& key)
{
    return scopeText(messages, "reviewScopeHint", key);
}

QString reviewPortalScopeLabel(const AppLocalizations& messages, const QString& key)
{
    return scopeText(messages, "reviewPortalScopeLabel", key);
}

} // namespace tav
