/*
 * Turns stored recipient texts into what a page shows. Wording the message set knows is replaced
 * by its translation, and other wording falls back to the stored text, so free input still
 * appears.
 */
#include "surface/recipient_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/id_texts.h"

namespace tav {

// Compared character for character with stored messages: after a change of wording here,
// invitations holding the old text would be shown as stored, untranslated.
const QString defaultInviteMessageEnglish = QStringLiteral(
    "I want you to know I have set you up as my executor on Testavia. Please accept when you can.");

namespace {

// Lower-cased; each run of characters outside a-z and 0-9 one "-"; no hyphen
// at either end.
QString slugOf(const QString& text)
{
    // "Co-Executor (UK)" becomes "co-executor-uk-" in the loop, the space and bracket sharing one
    // hyphen, then "co-executor-uk" once the ends are cut. Accented letters count as outside, so
    // "Père" gives "p-re".
    const QString lower = text.toLower();
    QString slug;
    slug.reserve(lower.size());
    bool inRun = false;
    for (const QChar c : lower) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (kept) {
            slug.append(c);
            inRun = false;
        } else if (!inRun) {
            slug.append(QLatin1Char('-'));
            inRun = true;
        }
    }
    qsizetype begin = 0;
    qsizetype end = slug.size();
    // A text without a kept character leaves a single "-"; begin then meets end and the slug is
    // empty.
    while (begin < end && slug[begin] == QLatin1Char('-'))
        ++begin;
    while (end > begin && slug[end - 1] == QLatin1Char('-'))
        --end;
    return slug.mid(begin, end - begin);
}

} // namespace

QString localizedRecipientLabel(const AppLocalizations& messages, const std::optional<QString>& raw)
{
    if (!raw)
        return QString();
    const QString trimmed = raw->trimmed();
    if (trimmed.isEmpty())
        return QString();
    // Falls back to the trimmed text, not the slug, so unknown wording keeps its capitals and
    // accents.
    return idText(messages, u"recipientRelation", slugOf(trimmed)).value_or(trimmed);
}

std::optional<QString> localizedInviteMessage(const AppLocalizations& messages, const std::optional<QString>& message)
{
    if (!message)
        return std::nullopt;
    const QString trimmed = message->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed == defaultInviteMessageEnglish)
        return messages.text(QStringLiteral("inviteDefaultMessage"));
    return *message;
}

QString recipientDetailsLine(const QList<std::optional<QString>>& parts)
{
    QStringList present;
    for (const std::optional<QString>& part : parts)
        if (part && !part->isEmpty())
            present.append(*part);
    return present.isEmpty() ? QStringLiteral("-") : present.join(QStringLiteral(" · "));
}

} // namespace tav
