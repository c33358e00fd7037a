#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

class AppLocalizations;

// The text of a thing named by a lower-case hyphenated id ("brother-in-law"):
// the message prefix + the id in camel case ("recipientRelationBrotherInLaw");
// none when the id is not of that form (letters in runs joined by single
// hyphens, so two ids never share a key) or the set has no such text.
std::optional<QString> idText(const AppLocalizations& messages, QStringView prefix, QStringView id);

// The texts of a list named by such an id: prefix + the id in camel case + 1,
// 2, … up to the first number the set does not hold; empty when none.
QStringList idTexts(const AppLocalizations& messages, QStringView prefix, QStringView id);

} // namespace tav
