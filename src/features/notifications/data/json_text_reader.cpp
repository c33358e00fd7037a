/*
 * Parses JSON text into an ordered_json value, trying a quick single pass first and nlohmann's
 * parser second. FastReader walks the bytes once by recursive descent: value() picks a reader by
 * the first byte, and objects and arrays call value() again for their contents. A false answer
 * from it is not a verdict on the text, only a hand-over: readJsonText() drops the partial result
 * and parses from the start, and errors are raised there. What the quick pass accepts must
 * therefore be valid JSON and give the value nlohmann would give.
 */
#include "features/notifications/data/json_text_reader.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// Deeper texts go to nlohmann's parser, which keeps its own stack.
constexpr int kMaxDepth = 64;
// Objects with more keys find an equal key by a hash, not a walk.
constexpr std::size_t kWalkedKeys = 16;

// Bytes a string may hold as they stand: not '"', not '\\', no control.
constexpr bool plainByte(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; }

// The well-formed UTF-8 sequences by their first byte: the length, and the
// range of the second byte (no overlong form, no surrogate, nothing past
// U+10FFFF); every further byte is 0x80 to 0xBF.
struct Lead {
    // Inclusive range of first bytes that this row covers.
    unsigned char first, last;
    std::size_t length;
    // Inclusive range of the second byte; the narrower ranges are what shut out overlong forms,
    // surrogates and values past the last code point.
    unsigned char low, high;
};
// The rows do not overlap. First bytes in none of them (0x80 to 0xC1, and 0xF5 up) cannot start a
// sequence of two or more bytes.
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length of the well-formed UTF-8 sequence at p, or 0.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end)
{
    // Needs p before end. For E2 82 AC the row E1 to EC matches, 82 lies in 80 to BF and AC is a
    // further byte, so the answer is 3; E0 80 80 gives 0 because its second byte is below A0.
    for (const Lead& lead : kLeads) {
        if (*p < lead.first || *p > lead.last)
            continue;
        // The length is tested first, so p[1] and the bytes after it are read only when they
        // exist.
        if (static_cast<std::size_t>(end - p) < lead.length || p[1] < lead.low || p[1] > lead.high)
            return 0;
        for (std::size_t i = 2; i < lead.length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return 0;
        return lead.length;
    }
    return 0;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which escape() makes sure of. U+20AC
// takes the three-byte branch: E0|2, 80|02 and 80|2C give E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads the text the fast way; every method answers false where the text
// must go to nlohmann's parser instead.
class FastReader {
public:
    // Keeps pointers into the text, not a copy, so the text must outlive the reader. A reader
    // serves one document: after a false answer its position and the output are left partway.
    explicit FastReader(std::string_view text)
        : m_p(reinterpret_cast<const unsigned char*>(text.data()))
        , m_end(m_p + text.size())
    {
    }

    bool document(Json& out)
    {
        skipBlanks();
        if (!value(out, 0))
            return false;
        skipBlanks();
        // Anything but blanks after the value, as in `1 2`, fails the quick pass.
        return m_p == m_end;
    }

private:
    using Members = std::vector<std::pair<std::string, Json>>;

    void skipBlanks()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool literal(std::string_view word)
    {
        // The length is compared first, so the view does not reach past the end of the text.
        if (static_cast<std::size_t>(m_end - m_p) < word.size()
            || std::string_view(reinterpret_cast<const char*>(m_p), word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    // Expects blanks to be skipped already. The depth is that of the enclosing container, 0 at the
    // top, so the outermost object or array has depth 1.
    bool value(Json& out, int depth)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string text;
            if (!string(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            // Set before the word is checked; on a mismatch the false answer makes the caller
            // discard it.
            out = true;
            return literal("true");
        case 'f':
            out = false;
            return literal("false");
        case 'n':
            out = nullptr;
            return literal("null");
        default:
            // Any other byte lands here, and number() refuses whatever does not start a number.
            return number(out);
        }
    }

    bool object(Json& out, int depth)
    {
        // Bounds the recursion: 64 nested containers are read here, a 65th sends the text to the
        // other parser.
        if (depth > kMaxDepth)
            return false;
        ++m_p; // {
        // Slot depth - 1 keeps the member buffer for this depth, so sibling objects reuse its
        // capacity.
        if (m_scratch.size() < static_cast<std::size_t>(depth))
            m_scratch.resize(static_cast<std::size_t>(depth));
        // Taken out of the scratch while in use: a nested object at the same
        // depth cannot occur, but the vector of scratches may grow.
        Members members = std::move(m_scratch[static_cast<std::size_t>(depth - 1)]);
        members.clear();
        std::unordered_map<std::string, std::size_t> index;
        skipBlanks();
        bool ok = true;
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                std::string key;
                // Also stops a trailing comma: in `{"a":1,}` the byte after the comma is `}`, not
                // a quote.
                if (m_p == m_end || *m_p != '"' || !string(key)) {
                    ok = false;
                    break;
                }
                skipBlanks();
                if (m_p == m_end || *m_p != ':') {
                    ok = false;
                    break;
                }
                ++m_p;
                skipBlanks();
                Json item;
                if (!value(item, depth)) {
                    ok = false;
                    break;
                }
                if (!place(members, index, std::move(key), std::move(item)))
                    ok = false;
                skipBlanks();
                if (!ok || m_p == m_end) {
                    ok = false;
                    break;
                }
                if (*m_p == '}') {
                    ++m_p;
                    break;
                }
                if (*m_p != ',') {
                    ok = false;
                    break;
                }
                ++m_p;
                skipBlanks();
            }
        }
        // The output is filled only after the closing brace. emplace_back() of ordered_json's
        // object appends without looking for an equal key, so the keys must already be unique,
        // which place() sees to.
        if (ok) {
            out = Json::object();
            auto& target = out.get_ref<Json::object_t&>();
            target.reserve(members.size());
            for (auto& [key, item] : members)
                target.emplace_back(std::move(key), std::move(item));
        }
        // Done on failure too: the slot gets an empty buffer back with its capacity. It is looked
        // up anew because nested objects may have resized m_scratch.
        members.clear();
        m_scratch[static_cast<std::size_t>(depth - 1)] = std::move(members);
        return ok;
    }

    // An equal key keeps its place and takes the later value.
    static bool place(Members& members, std::unordered_map<std::string, std::size_t>& index, std::string key, Json item)
    {
        // Small objects are searched in order and need no hash. `{"a":1,"b":2,"a":3}` ends as a =
        // 3, b = 2.
        if (members.size() < kWalkedKeys) {
            for (auto& member : members) {
                if (member.first == key) {
                    member.second = std::move(item);
                    return true;
                }
            }
            // This key becomes the 16th member: the 15 before it are indexed at 0 to 14 and the
            // new one at 15. From the next key on, the index alone answers.
            if (members.size() + 1 == kWalkedKeys) {
                for (std::size_t i = 0; i < members.size(); ++i)
                    index.emplace(members[i].first, i);
                index.emplace(key, members.size());
            }
        } else {
            // The stored positions stay right because members are only appended or overwritten in
            // place. The key is copied into the index, so it is still whole for the append below.
            const auto [at, added] = index.try_emplace(key, members.size());
            if (!added) {
                members[at->second].second = std::move(item);
                return true;
            }
        }
        members.emplace_back(std::move(key), std::move(item));
        return true;
    }

    bool array(Json& out, int depth)
    {
        // Arrays count towards the same depth limit as objects.
        if (depth > kMaxDepth)
            return false;
        ++m_p; // [
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        skipBlanks();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        for (;;) {
            // The element is read in place. The reference to it holds during the nested call,
            // since that call adds nothing to this array.
            items.emplace_back();
            if (!value(items.back(), depth))
                return false;
            skipBlanks();
            if (m_p == m_end)
                return false;
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            if (*m_p != ',')
                return false;
            // After a comma a value must follow: in `[1,]` value() meets `]` and number() refuses
            // it.
            ++m_p;
            skipBlanks();
        }
    }

    // Starts on the opening quote and ends past the closing one. It appends to the output, so
    // callers pass an empty string.
    bool string(std::string& out)
    {
        ++m_p; // "
        for (;;) {
            // Copies a whole run of plain ASCII at once. The run stops at a quote, a backslash, a
            // control character, a non-ASCII byte or the end; plainByte() lets non-ASCII bytes
            // through, hence the extra test.
            const unsigned char* run = m_p;
            while (m_p < m_end && plainByte(*m_p) && *m_p < 0x80)
                ++m_p;
            out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(m_p - run));
            if (m_p == m_end)
                return false;
            const unsigned char c = *m_p;
            if (c == '"') {
                ++m_p;
                return true;
            }
            // A well-formed sequence is copied unchanged; a malformed one fails the quick pass.
            if (c >= 0x80) {
                const std::size_t length = utf8Length(m_p, m_end);
                if (length == 0)
                    return false;
                out.append(reinterpret_cast<const char*>(m_p), length);
                m_p += length;
                continue;
            }
            if (c != '\\')
                return false; // a control character
            if (!escape(out))
                return false;
        }
    }

    // Starts on the backslash and leaves the position past the whole escape, including the second
    // half of a surrogate pair.
    bool escape(std::string& out)
    {
        if (m_end - m_p < 2)
            return false;
        const unsigned char c = m_p[1];
        m_p += 2;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        std::uint32_t code = 0;
        if (!hex4(code))
            return false;
        if (code >= 0xDC00 && code <= 0xDFFF)
            return false; // a low surrogate alone
        // A high surrogate counts only with a low one escaped right behind it.
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                return false;
            m_p += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    bool hex4(std::uint32_t& code)
    {
        if (m_end - m_p < 4)
            return false;
        const char* first = reinterpret_cast<const char*>(m_p);
        // Takes hex digits of both cases and stops at the first other byte, so `12G4` ends early
        // and the position test below refuses it.
        const auto [at, error] = std::from_chars(first, first + 4, code, 16);
        if (error != std::errc() || at != first + 4)
            return false;
        m_p += 4;
        return true;
    }

    // One digit or more.
    bool digits()
    {
        const unsigned char* first = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p != first;
    }

    // A number kept in the kind nlohmann gives it: unsigned without a sign,
    // signed with one, floating with a fraction or an exponent. One out of
    // its kind's range goes to nlohmann's parser.
    bool number(Json& out)
    {
        const unsigned char* start = m_p;
        // Reading the byte relies on value() having checked that the text is not at its end.
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        if (m_p == m_end)
            return false;
        // A leading zero stands alone: for `01` the number ends after the 0, and the caller then
        // fails on the 1.
        if (*m_p == '0') {
            ++m_p;
        } else if (*m_p >= '1' && *m_p <= '9') {
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        } else {
            return false;
        }
        bool floating = false;
        if (m_p < m_end && *m_p == '.') {
            floating = true;
            ++m_p;
            // A point or an exponent needs at least one digit behind it, so `1.` and `1e` are
            // refused.
            if (!digits())
                return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            floating = true;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (!digits())
                return false;
        }
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(m_p);
        // The text alone picks the kind: 5 is unsigned, -5 signed, 5.0 and 5e0 floating.
        if (floating) {
            double number = 0;
            const auto [at, error] = std::from_chars(first, last, number);
            if (error != std::errc() || at != last)
                return false;
            out = number;
        } else if (negative) {
            std::int64_t number = 0;
            const auto [at, error] = std::from_chars(first, last, number);
            if (error != std::errc() || at != last)
                return false;
            out = number;
        } else {
            std::uint64_t number = 0;
            // 18446744073709551615 still fits; one more is out of range and is left to the other
            // parser, which reads it as a floating number.
            const auto [at, error] = std::from_chars(first, last, number);
            if (error != std::errc() || at != last)
                return false;
            out = number;
        }
        return true;
    }

    // Moves forward only; the methods compare it with m_end before they read a byte.
    const unsigned char* m_p;
    const unsigned char* const m_end;
    std::vector<Members> m_scratch;
};

} // namespace

Json readJsonText(std::string_view text)
{
    {
        // The inner scope frees a partly built value before the second parse begins.
        Json value;
        if (FastReader(text).document(value))
            return value;
    }
    // Reads the whole text again and throws nlohmann's exception when it is no valid JSON.
    return Json::parse(text);
}

} // namespace tav
