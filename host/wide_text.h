#pragma once

// UTF-16 in and out of the host: the command line arrives as UTF-16 texts and
// leaves as UTF-8; prompts go the other way. Plain C++ over 16-bit units, so
// the Windows host (wchar_t) and the tests (char16_t) share one code path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testavia {

// At most this many UTF-16 units of one text are converted.
inline constexpr std::size_t kMaxWideUnits = 32767;

namespace detail {
void AppendUtf8(std::string& out, char32_t codePoint);
}

// UTF-8 of a terminated UTF-16 text, read up to its terminator but at most
// kMaxWideUnits units. An absent text, an empty one and one with an unpaired
// surrogate all give "".
template <typename Unit>
std::string WideToUtf8(const Unit* text)
{
    static_assert(sizeof(Unit) == 2, "UTF-16 code units");
    if (text == nullptr)
        return {};
    std::size_t length = 0;
    while (length < kMaxWideUnits && text[length] != 0)
        ++length;
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = static_cast<std::uint16_t>(text[i]);
        if (c >= 0xDC00 && c <= 0xDFFF)
            return {};
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == length)
                return {};
            const char32_t low = static_cast<std::uint16_t>(text[i + 1]);
            if (low < 0xDC00 || low > 0xDFFF)
                return {};
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        }
        detail::AppendUtf8(out, c);
    }
    return out;
}

// The launch arguments of a split command line: every element after the
// first (the program), each through WideToUtf8, in order. An argument that is
// not valid UTF-16 keeps its place as "". No split line gives no arguments.
template <typename Unit>
std::vector<std::string> LaunchArgumentsFrom(const Unit* const* split, int count)
{
    std::vector<std::string> arguments;
    if (split == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(split[i]));
    return arguments;
}

// UTF-16 of a UTF-8 text; every ill-formed sequence (its longest part that
// could start a valid one) becomes one U+FFFD.
std::u16string Utf8ToWide(std::string_view text);

} // namespace testavia
