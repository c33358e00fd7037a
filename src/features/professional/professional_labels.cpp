/*
 * Maps the professional enumerations to the keys used by pages and to translated labels, and
 * formats ratings and lists. The mappings are parallel tables indexed by the enumeration's numeric
 * value, with a key table and, where a label is needed, a message table in the same order. It also
 * condenses a list of connections into one status and a loading KYC value into the status a page
 * can act on.
 */
#include "features/professional/professional_labels.h"

#include "l10n/app_localizations.h"
#include "l10n/id_texts.h"
#include "l10n/locales.h"

#include <cmath>

namespace tav {

namespace {

// The position is the enumeration value, and professionalTypeFromKey() turns it back into one. A
// change in the order of the enumeration must be made here and in kTypeMessages alike.
constexpr const char* kTypeKeys[] = {"lawyer", "notary", "accountant", "advisor"};
constexpr const char* kTypeMessages[] = {"professionalTypeLawyer", "professionalTypeNotary",
                                         "professionalTypeAccountant", "professionalTypeAdvisor"};

// Shares its order with kConnectionMessages; a key and its message must stay at the same position.
constexpr const char* kConnectionKeys[] = {"requested", "accepted", "rejected", "cancelled", "revoked"};
constexpr const char* kConnectionMessages[] = {"professionalConnectionRequested", "professionalConnectionAccepted",
                                               "professionalConnectionRejected", "professionalConnectionCancelled",
                                               "professionalConnectionRevoked"};
constexpr const char* kKycKeys[] = {"verified", "pending", "unverified"};
constexpr const char* kReviewKeys[] = {"awaitingReview", "approved", "rejected"};
constexpr const char* kReviewMessages[] = {"professionalReviewStatusAwaiting", "professionalReviewStatusApproved",
                                           "professionalReviewStatusRejected"};

// The entry of `table` for an enumeration value, the last one for a value
// beyond the table.
template <std::size_t N>
const char* entryFor(const char* const (&table)[N], int index)
{
    // With the three KYC keys, both 7 and -1 give index 2, "unverified". The last entry of a table
    // is thus its fallback, so appending an entry changes what unknown values read as.
    return table[index >= 0 && index < int(N) ? index : int(N) - 1];
}

} // namespace

QString professionalLanguageLabel(const AppLocalizations& messages, const QString& key)
{
    return idText(messages, u"professionalLanguage", key).value_or(key);
}

// Indexes the table directly, without the fallback of entryFor(), so the type must be one of the
// four listed.
QString professionalTypeKey(ProfessionalType type) { return QString::fromLatin1(kTypeKeys[static_cast<int>(type)]); }

std::optional<ProfessionalType> professionalTypeFromKey(const QString& key)
{
    // The comparison is exact and case-sensitive: "lawyer" matches, while "Lawyer" and an empty
    // key give none.
    for (int i = 0; i < int(std::size(kTypeKeys)); ++i)
        if (key == QLatin1String(kTypeKeys[i]))
            return static_cast<ProfessionalType>(i);
    return std::nullopt;
}

QString professionalTypeLabel(const AppLocalizations& messages, ProfessionalType type)
{
    return messages.text(QString::fromLatin1(kTypeMessages[static_cast<int>(type)]));
}

QString professionalRatingText(const AppLocalizations& messages, double rating)
{
    // Must come before the formatting, which would turn NaN into the text "nan".
    if (std::isnan(rating))
        return messages.text(QStringLiteral("professionalUnrated"));
    // Two decimals at most, one at least: 4.5 and 4.49 must read apart.
    QString text = QString::number(rating, 'f', 2);
    // Removes one zero at most: "4.50" becomes "4.5" and "4.00" becomes "4.0", while "4.49" stays.
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString professionalListText(const QString& locale, const QStringList& parts)
{
    // Arabic has its own comma. The test is for the bare code "ar"; any other text gets the Latin
    // comma.
    return parts.join(locale == QLatin1String("ar") ? QStringLiteral("، ") : QStringLiteral(", "));
}

std::optional<ConnectionStatus> connectionStatusWith(const FrozenList<Connection>& connections,
                                                     const QString& professionalId)
{
    std::optional<Connection> latest;
    for (const Connection& connection : connections) {
        if (connection.professionalId != professionalId)
            continue;
        // An active connection ends the search at once, even when a past one in the list is more
        // recent.
        if (isActive(connection.status))
            return connection.status;
        // A connection without a valid change time is dated by its request. One revoked on day 3
        // thus loses to one cancelled without a change time but requested on day 5.
        const QDateTime when = connection.changedAt.isValid() ? connection.changedAt : connection.requestedAt;
        const QDateTime latestWhen =
            latest ? (latest->changedAt.isValid() ? latest->changedAt : latest->requestedAt) : QDateTime();
        // With equal times >= lets the later entry of the list win.
        if (!latest || when >= latestWhen)
            latest = connection;
    }
    return latest ? std::optional(latest->status) : std::nullopt;
}

KycStatus shownKycStatus(const AsyncValue<KycStatus>& value)
{
    // An error gives pending whether or not a value is held as well, so a page does not go by a
    // status that could not be confirmed.
    if (!value.hasValue() || value.hasError())
        return KycStatus::pending;
    // The enumeration is checked as a number against its last known value, unverified. A new
    // status placed after that one would read as unverified until this bound is moved.
    const int index = static_cast<int>(value.value());
    return index >= 0 && index <= static_cast<int>(KycStatus::unverified) ? value.value() : KycStatus::unverified;
}

QString kycStatusKey(KycStatus status) { return QString::fromLatin1(entryFor(kKycKeys, static_cast<int>(status))); }

QString connectionStatusKey(ConnectionStatus status)
{
    return QString::fromLatin1(entryFor(kConnectionKeys, static_cast<int>(status)));
}

QString connectionStatusLabel(const AppLocalizations& messages, ConnectionStatus status)
{
    return messages.text(QString::fromLatin1(entryFor(kConnectionMessages, static_cast<int>(status))));
}

QString reviewStatusKey(ReviewStatus status)
{
    return QString::fromLatin1(entryFor(kReviewKeys, static_cast<int>(status)));
}

QString reviewStatusLabel(const AppLocalizations& messages, ReviewStatus status)
{
    return messages.text(QString::fromLatin1(entryFor(kReviewMessages, static_cast<int>(status))));
}

const AppLocalizations& professionalMessages(const QString& locale)
{
    return lookupAppLocalizations(isSupportedLocale(locale) ? QStringView(locale) : QStringView(u"en"));
}

} // namespace tav
