/*
 * Converts between code points, UTF-8 and UTF-16. AppendUtf8 is the encoding step WideToUtf8 runs
 * for each code point it has put together. Utf8ToWide goes the other way: leadOf classifies a
 * sequence's first byte, then the loop checks and gathers the bytes after it. Malformed input does
 * not stop that loop but leaves a replacement character.
 */
#include "host/wide_text.h"

namespace testavia {

namespace detail {

// Does no range check itself: WideToUtf8 turns away unpaired surrogates first and cannot build a
// value above U+10FFFF. U+20AC, for example, takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace detail

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The sequence a lead byte starts: its length and the range its second byte
// must lie in (which rules out overlong forms, surrogates and code points
// above U+10FFFF). Length 0: the byte starts no sequence.
struct Lead {
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

Lead leadOf(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    // Must come before the E1 to EF test, which would also match ED and let encoded surrogates
    // through.
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

std::u16string Utf8ToWide(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        const Lead lead = leadOf(b0);
        // How many bytes, from the lead on, form the start of a valid sequence.
        int valid = lead.length == 0 ? 0 : 1;
        char32_t c = lead.length == 2 ? (b0 & 0x1F) : lead.length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        for (int k = 1; k < lead.length && i + k < text.size(); ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            const bool fits = k == 1 ? (b >= lead.secondLow && b <= lead.secondHigh) : (b >= 0x80 && b <= 0xBF);
            if (!fits)
                break;
            c = (c << 6) | (b & 0x3F);
            ++valid;
        }
        // The valid prefix is skipped as a whole, and the byte that broke it is read again as a
        // new start: E2 82 41 has valid = 2 and gives one U+FFFD, then "A". A byte that starts
        // nothing is skipped alone, so i always advances.
        if (lead.length == 0 || valid < lead.length) {
            out.push_back(kReplacement);
            i += valid == 0 ? 1 : static_cast<std::size_t>(valid);
            continue;
        }
        // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves F600 after the subtraction,
        // giving D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<std::size_t>(lead.length);
    }
    return out;
}

} // namespace testavia
