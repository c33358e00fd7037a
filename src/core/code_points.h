#pragma once

#include <QString>
#include <QStringView>

namespace tav {

// The first character of a text, upper-cased, as avatars and initials show
// it: a whole code point, so a letter or emoji beyond the Basic Multilingual
// Plane keeps both halves of its surrogate pair. "" for an empty text.
QString firstCharacterUpper(QStringView text);

} // namespace tav
