#include "features/professional/professional_labels.h"

#include "l10n/app_localizations.h"
#include "l10n/id_texts.h"

#include <cmath>

namespace tav {

namespace {

constexpr const char* kTypeKeys[] = {"lawyer", "notary", "accountant", "advisor"};
constexpr const char* kTypeMessages[] = {"professionalTypeLawyer", "professionalTypeNotary",
                                         "professionalTypeAccountant", "professionalTypeAdvisor"};

} // namespace

QString professionalLanguageLabel(const AppLocalizations& messages, const QString& key)
{
    return idText(messages, u"professionalLanguage", key).value_or(key);
}

QString professionalTypeKey(ProfessionalType type) { return QString::fromLatin1(kTypeKeys[static_cast<int>(type)]); }

std::optional<ProfessionalType> professionalTypeFromKey(const QString& key)
{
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
    if (std::isnan(rating))
        return messages.text(QStringLiteral("professionalUnrated"));
    // Two decimals at most, one at least: 4.5 and 4.49 must read apart.
    QString text = QString::number(rating, 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString professionalListText(const QString& locale, const QStringList& parts)
{
    return parts.join(locale == QLatin1String("ar") ? QStringLiteral("، ") : QStringLiteral(", "));
}

std::optional<ConnectionStatus> connectionStatusWith(const FrozenList<Connection>& connections,
                                                     const QString& professionalId)
{
    std::optional<Connection> latest;
    for (const Connection& connection : connections) {
        if (connection.professionalId != professionalId)
            continue;
        if (isActive(connection.status))
            return connection.status;
        const QDateTime when = connection.changedAt.isValid() ? connection.changedAt : connection.requestedAt;
        const QDateTime latestWhen =
            latest ? (latest->changedAt.isValid() ? latest->changedAt : latest->requestedAt) : QDateTime();
        if (!latest || when >= latestWhen)
            latest = connection;
    }
    return latest ? std::optional(latest->status) : std::nullopt;
}

} // namespace tav
