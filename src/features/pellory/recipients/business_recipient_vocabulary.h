#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

class AppLocalizations;

// The vocabulary that business recipients share: roles, delivery sections and
// preferred languages are stored as their English keys in every language.

// The 24 role keys, in menu order.
const QStringList& businessRecipientRoles();
// The seven business delivery sections, in display order; shown untranslated.
const QStringList& businessDeliverySections();
// The sections a role starts with, in stored order; empty for "Other" and for
// a text that is not a role key.
QStringList businessRoleSections(const QString& role);
// The eight preferred-language words; the option's value and label alike.
const QStringList& recipientLanguages();

// The role's label in the message set's language; any other text unchanged.
QString businessRoleLabel(const AppLocalizations& messages, const QString& role);

// "English" for none or the empty text; the language codes en, fr, es, ar, de
// and pt as their words, it and ja as "Other"; anything else unchanged.
QString normalizeRecipientLanguage(const std::optional<QString>& value);

// One row of the role hints: a pattern searched anywhere in the text, without
// regard to case, and the role it suggests.
struct RelationshipRoleHint {
    QString pattern;
    QString role;
};
// The rows in the order they are tried.
const QList<RelationshipRoleHint>& relationshipRoleHints();
// The role of the first row whose pattern occurs in the relationship; "Other"
// for none, an empty text or no match.
QString hintRoleFromRelationship(const std::optional<QString>& relationship);

} // namespace tav
