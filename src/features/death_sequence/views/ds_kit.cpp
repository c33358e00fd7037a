/*
 * Stateless helpers shared by the portal views: wrap-around stepping, relationship words,
 * initials, timestamps and text direction. The free functions hold the logic. The two wrapper
 * methods of DsKit at the end first turn what QML hands over, a possibly null message set or a
 * QVariant, into the reference or optional that the free functions take. Nothing is kept between
 * calls, so they can run in any order.
 */
#include "features/death_sequence/views/ds_kit.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/locales.h"
#include "l10n/message_set.h"

#include <QDateTime>

#include <array>

namespace tav {

namespace {

struct Relation {
    const char* key;
    const char* message;
};

// Pairs a relationship key with its message id. A key without a row is shown raw, and the size is
// spelled out, so a new row means raising it too.
constexpr std::array<Relation, 10> relations{{
    {"uncle", "demoDeathSequenceRelationUncle"},
    {"aunt", "demoDeathSequenceRelationAunt"},
    {"familyFriend", "demoDeathSequenceRelationFamilyFriend"},
    {"friend", "demoDeathSequenceRelationFriend"},
    {"wife", "demoDeathSequenceRelationWife"},
    {"brotherInLaw", "demoDeathSequenceRelationBrotherInLaw"},
    {"bestFriend", "demoDeathSequenceRelationBestFriend"},
    {"daughter", "demoDeathSequenceRelationDaughter"},
    {"nephew", "demoDeathSequenceRelationNephew"},
    {"son", "demoDeathSequenceRelationSon"},
}};

} // namespace

int dsCyclerPrevious(int index, int count)
{
    // An empty ring has no neighbours; this also keeps the modulo below from dividing by zero.
    if (count <= 0)
        return 0;
    // The second step brings a negative remainder back into range, since % keeps the sign in C++.
    // With count 3, index 0 gives 2, and index -4 gives -2 at first, then 1.
    return ((index + count - 1) % count + count) % count;
}

int dsCyclerNext(int index, int count)
{
    if (count <= 0)
        return 0;
    return ((index + 1) % count + count) % count;
}

QString relationshipLabel(const AppLocalizations& messages, const QString& key)
{
    for (const Relation& r : relations)
        if (key == QLatin1String(r.key))
            return messages.text(QLatin1String(r.message));
    return key;
}

QString dsInitials(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString initials;
    // A single word gives one letter and a blank name an empty string.
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        initials += words[i].left(1).toUpper();
    return initials;
}

QString dsTimestamp(std::optional<std::int64_t> msSinceEpoch)
{
    if (!msSinceEpoch)
        return QStringLiteral("...");
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(*msSinceEpoch, Qt::LocalTime);
    // The year as a plain number, every other part on two digits.
    return QString::number(at.date().year()) + at.toString(QStringLiteral("-MM-dd HH:mm:ss"));
}

QString dsLeftToRight(const AppLocalizations& messages, const QString& text)
{
    const SupportedLocale* locale = findLocale(messages.localeName());
    // A locale that is not found is treated as left to right.
    if (!locale || !locale->rtl)
        return text;
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without the closing mark the
    // isolate would run on into the text that follows.
    return QChar(0x2066) + text + QChar(0x2069);
}

const AppLocalizations& dsMessagesOf(const MessageSet* messages)
{
    return messages ? messages->messages() : lookupAppLocalizations(u"en");
}

std::optional<std::int64_t> dsOptionalTime(const QVariant& value)
{
    bool ok = false;
    const qint64 ms = value.toLongLong(&ok);
    // Zero is a real time, the epoch itself; an invalid, null or unconvertible value counts as
    // none.
    if (!value.isValid() || value.isNull() || !ok)
        return std::nullopt;
    return ms;
}

TavGradient DsKit::diagonal(const QList<QColor>& colors, bool rtl) const
{
    TavGradient g;
    g.start = rtl ? QPointF(1, 0) : QPointF(0, 0);
    g.end = rtl ? QPointF(0, 1) : QPointF(1, 1);
    g.colors = colors;
    // Three colours land at 0, 0.5 and 1; a lone colour sits at 0, which avoids dividing by zero.
    for (qsizetype i = 0; i < colors.size(); ++i)
        g.positions << (colors.size() > 1 ? qreal(i) / qreal(colors.size() - 1) : 0.0);
    return g;
}

QString DsKit::relationshipLabel(MessageSet* messages, const QString& key) const
{
    // The tav:: is needed because the member of the same name hides the free function here.
    return tav::relationshipLabel(dsMessagesOf(messages), key);
}

QString DsKit::dsTimestamp(const QVariant& msSinceEpoch) const { return tav::dsTimestamp(dsOptionalTime(msSinceEpoch)); }

} // namespace tav
