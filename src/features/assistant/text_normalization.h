#pragma once

#include <QString>

namespace tav {

// The assistant's text normalisation, on which every match of a pasted
// document or a typed question rests (the search box has its own,
// searchNormalize). All of these are pure and safe from any thread.

// Lower case (Unicode), the Latin fold table (on UTF-16 code units: accents
// dropped, "æ" "ae", "œ" "oe", "ß" "ss", "’" "'"), the Arabic letter rules
// (harakat, superscript alef and tatweel removed; alef, waw and yeh forms
// with hamza or madda unified; teh marbuta as heh, alef maksura as yeh) and
// the Arabic-Indic digits as ASCII, the last two by code point.
QString normalizeForMatching(const QString& text);

// Arabic-Indic (U+0660..U+0669) and extended Arabic-Indic (U+06F0..U+06F9)
// digits as "0".."9"; every other code point unchanged.
QString normalizeArabicIndicDigits(const QString& text);

// The label key form: normalizeForMatching, then only "a".."z", "0".."9" and
// the Arabic letters U+0621..U+064A kept. "Date of birth", "date-of-birth"
// and "DATE OF BIRTH" all give "dateofbirth".
QString normaliseLabel(const QString& text);

} // namespace tav
