#include "features/assistant/text_normalization.h"

namespace tav {

namespace {

constexpr char32_t kRemoved = 0xFFFFFFFF;

// The Latin fold table's replacement of one lower-case UTF-16 unit, or null
// when the unit stays as it is.
const char16_t* latinFold(char16_t unit)
{
    switch (unit) {
    case u'à':
    case u'á':
    case u'â':
    case u'ã':
    case u'ä':
    case u'å': return u"a";
    case u'æ': return u"ae";
    case u'ç': return u"c";
    case u'è':
    case u'é':
    case u'ê':
    case u'ë': return u"e";
    case u'ì':
    case u'í':
    case u'î':
    case u'ï': return u"i";
    case u'ñ': return u"n";
    case u'ò':
    case u'ó':
    case u'ô':
    case u'õ':
    case u'ö':
    case u'ø': return u"o";
    case u'ù':
    case u'ú':
    case u'û':
    case u'ü': return u"u";
    case u'ý':
    case u'ÿ': return u"y";
    case u'œ': return u"oe";
    case u'ß': return u"ss";
    case u'’': return u"'";
    default: return nullptr;
    }
}

char32_t arabicIndicDigit(char32_t cp)
{
    if (cp >= 0x0660 && cp <= 0x0669)
        return U'0' + (cp - 0x0660);
    if (cp >= 0x06F0 && cp <= 0x06F9)
        return U'0' + (cp - 0x06F0);
    return cp;
}

// The Arabic letter rules for one code point: kRemoved for the marks and the
// tatweel, the plain letter for a variant.
char32_t arabicLetter(char32_t cp)
{
    if ((cp >= 0x064B && cp <= 0x065F) || cp == 0x0670 || cp == 0x0640)
        return kRemoved;
    switch (cp) {
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0671: return 0x0627;
    case 0x0624: return 0x0648;
    case 0x0626:
    case 0x0649: return 0x064A;
    case 0x0629: return 0x0647;
    default: return cp;
    }
}

// Maps the text code point by code point (a high surrogate followed by a low
// one is one code point; a lone surrogate is one of its own).
template <typename Map>
QString mapCodePoints(const QString& text, Map map)
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t cp = text.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < size && text.at(i + 1).isLowSurrogate())
            cp = QChar::surrogateToUcs4(char16_t(cp), text.at(++i).unicode());
        const char32_t mapped = map(cp);
        if (mapped == kRemoved)
            continue;
        if (QChar::requiresSurrogates(mapped)) {
            out.append(QChar(QChar::highSurrogate(mapped)));
            out.append(QChar(QChar::lowSurrogate(mapped)));
        } else {
            out.append(QChar(char16_t(mapped)));
        }
    }
    return out;
}

} // namespace

QString normalizeArabicIndicDigits(const QString& text) { return mapCodePoints(text, arabicIndicDigit); }

QString normalizeForMatching(const QString& text)
{
    const QString lower = text.toLower();
    QString folded;
    folded.reserve(lower.size());
    for (const QChar unit : lower) {
        if (const char16_t* replacement = latinFold(unit.unicode()))
            folded.append(QStringView(replacement));
        else
            folded.append(unit);
    }
    // The letter rules never make or remove a digit, so one pass does both.
    return mapCodePoints(folded, [](char32_t cp) {
        const char32_t letter = arabicLetter(cp);
        return letter == kRemoved ? kRemoved : arabicIndicDigit(letter);
    });
}

QString normaliseLabel(const QString& text)
{
    const QString normalized = normalizeForMatching(text);
    QString out;
    out.reserve(normalized.size());
    for (const QChar unit : normalized) {
        const char16_t c = unit.unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || (c >= 0x0621 && c <= 0x064A))
            out.append(unit);
    }
    return out;
}

} // namespace tav
