#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tav {

class AppLocalizations;

// The English default invitation message, also the form stored on an
// invitation whose owner kept the default.
extern const QString defaultInviteMessageEnglish;

// The label of a stored relationship or role in the message set's language.
// The text is trimmed, lower-cased and turned into a slug (every run outside
// a-z and 0-9 becomes one "-", hyphens at the ends removed); a slug with a
// message (recipientRelation + the slug in camel case) gives its label,
// anything else the trimmed text as stored. Absent or blank: the empty text.
QString localizedRecipientLabel(const AppLocalizations& messages, const std::optional<QString>& raw);

// The personal message of an invitation for display: none when absent or
// blank; the default message in the set's language (inviteDefaultMessage)
// when the trimmed text is exactly the English default; else the message
// untrimmed.
std::optional<QString> localizedInviteMessage(const AppLocalizations& messages, const std::optional<QString>& message);

// A recipient's details on one line: the given texts that are present and
// not empty, joined by " · ", or "-" when none is.
QString recipientDetailsLine(const QList<std::optional<QString>>& parts);

} // namespace tav
