#include "features/notifications/data/sse_decoder.h"

#include "features/notifications/data/json_text_reader.h"
#include "features/notifications/data/live_notification.h"
#include "features/notifications/data/notifications_transport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kData = "data:";
// The room kept between events and lines; larger room is given back.
constexpr std::size_t kKeptRoom = 64 * 1024;

[[noreturn]] void throwCap()
{
    throw NotificationsTransportException(
        QStringLiteral("stream aborted: SSE event exceeded the %1-byte buffer cap").arg(kSseDataCap));
}

// The first LF or CR in [from, end), or end.
const char* lineEnd(const char* from, const char* end)
{
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
    const char* stop = lf ? lf : end;
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(stop - from)));
    return cr ? cr : stop;
}

} // namespace

std::optional<Json> SseDataParser::line(std::string& utf8, qsizetype units)
{
    if (utf8.empty())
        return takeEvent();
    if (utf8.front() == ':' || std::string_view(utf8).substr(0, kData.size()) != kData)
        return std::nullopt;
    std::size_t from = kData.size();
    units -= static_cast<qsizetype>(kData.size());
    if (utf8.size() > from && utf8[from] == ' ') {
        ++from;
        --units;
    }
    const qsizetype added = units + (m_holding ? 1 : 0);
    if (m_units + added > kSseDataCap) {
        drop();
        throwCap();
    }
    if (m_holding) {
        m_data += '\n';
        m_data.append(std::string_view(utf8).substr(from));
        utf8.clear();
    } else {
        m_data.swap(utf8); // m_data was empty: the caller gets its room back
        utf8.clear();
        m_from = from;
    }
    m_units += added;
    m_holding = true;
    return std::nullopt;
}

std::optional<Json> SseDataParser::finish() { return takeEvent(); }

void SseDataParser::drop()
{
    // Small room is kept for the next event; the room of a large one is not.
    if (m_data.capacity() > kKeptRoom)
        std::string().swap(m_data);
    else
        m_data.clear();
    m_from = 0;
    m_units = 0;
    m_holding = false;
}

std::optional<Json> SseDataParser::takeEvent()
{
    if (!m_holding)
        return std::nullopt;
    Json value;
    try {
        value = readJsonText(std::string_view(m_data).substr(m_from));
    } catch (const Json::exception& e) {
        // A syntax error, or a number past the range of a double.
        drop();
        throw FormatException(QStringLiteral("an event's data is not JSON: ") + QString::fromUtf8(e.what()));
    }
    drop();
    if (!value.is_object())
        throw NotificationDecodeError(NotificationDecodeError::Kind::type,
                                      QStringLiteral("an event's data is not a JSON object"));
    return value;
}

void SseStreamDecoder::feed(QByteArray bytes)
{
    if (m_at < m_read.size())
        throw StateError(QStringLiteral("an event stream read was fed before the previous one was taken"));
    m_read = std::move(bytes);
    m_at = 0;
}

void SseStreamDecoder::fail()
{
    m_failed = true;
    m_read.clear();
    m_at = 0;
    std::string().swap(m_line);
    throw FormatException(QStringLiteral("the notification stream is not valid UTF-8"));
}

void SseStreamDecoder::failLineCap()
{
    m_failed = true;
    m_read.clear();
    m_at = 0;
    std::string().swap(m_line);
    throwCap();
}

void SseStreamDecoder::take(const char* from, const char* to)
{
    // Checks the bytes and counts their code units: one per character, two
    // for a character beyond the basic plane (a four-byte sequence).
    qsizetype units = 0;
    for (const char* p = from; p < to; ++p) {
        if (m_due == 0) {
            // Runs of one-byte characters, eight bytes at a time.
            while (to - p >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, p, sizeof word);
                if (word & 0x8080808080808080ULL)
                    break;
                p += 8;
                units += 8;
            }
            if (p == to)
                break;
        }
        const auto byte = static_cast<unsigned char>(*p);
        if (m_due == 0) {
            if (byte < 0x80) {
                ++units;
                continue;
            }
            m_low = 0x80;
            m_high = 0xBF;
            if (byte >= 0xC2 && byte <= 0xDF) {
                m_due = 1;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                m_due = 2;
                if (byte == 0xE0)
                    m_low = 0xA0; // no overlong form
                else if (byte == 0xED)
                    m_high = 0x9F; // no surrogate
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                m_due = 3;
                ++units;
                if (byte == 0xF0)
                    m_low = 0x90;
                else if (byte == 0xF4)
                    m_high = 0x8F; // nothing past U+10FFFF
            } else {
                fail();
            }
            ++units;
        } else {
            if (byte < m_low || byte > m_high)
                fail();
            m_low = 0x80;
            m_high = 0xBF;
            --m_due;
        }
    }
    if (from == to)
        return;
    m_nonEmpty = true;
    m_lineUnits += units;
    if (m_lineUnits > kSseLineCap)
        failLineCap();
    if (m_counting)
        return;
    // Keep the line until it shows it is no data line; then count it only.
    // The room grows by doubling, but not past the bound at once: a line of
    // one-byte characters never holds more than the bound and one read.
    const std::size_t need = m_line.size() + static_cast<std::size_t>(to - from);
    if (need > m_line.capacity())
        m_line.reserve(std::max(need, std::min(m_line.capacity() * 2, static_cast<std::size_t>(kSseLineCap))));
    m_line.append(from, static_cast<std::size_t>(to - from));
    if (m_line.front() == ':' || (m_line.size() >= kData.size() && std::string_view(m_line).substr(0, kData.size()) != kData)) {
        m_counting = true;
        std::string().swap(m_line);
    }
}

std::optional<Json> SseStreamDecoder::endLine()
{
    if (m_due != 0) // a line end inside a character
        fail();
    std::string line;
    line.swap(m_line);
    const qsizetype units = m_lineUnits;
    const bool counted = m_counting;
    const bool nonEmpty = m_nonEmpty;
    m_lineUnits = 0;
    m_counting = false;
    m_nonEmpty = false;
    if (counted && nonEmpty)
        return std::nullopt; // a comment or another field
    try {
        auto event = m_parser.line(line, units);
        if (line.capacity() <= kKeptRoom) {
            line.clear();
            m_line.swap(line); // the room of this line or of the last event's data
        }
        return event;
    } catch (...) {
        m_failed = true;
        m_read.clear();
        m_at = 0;
        throw;
    }
}

std::optional<Json> SseStreamDecoder::next()
{
    if (m_failed)
        return std::nullopt;
    const char* const begin = m_read.constData();
    const qsizetype size = m_read.size();
    while (m_at < size) {
        if (m_afterCr) {
            m_afterCr = false;
            if (begin[m_at] == '\n') {
                ++m_at;
                continue;
            }
        }
        const char* from = begin + m_at;
        const char* end = begin + size;
        const char* stop = lineEnd(from, end);
        take(from, stop);
        if (stop == end) {
            m_at = size;
            break;
        }
        m_afterCr = *stop == '\r';
        m_at = stop - begin + 1;
        if (auto event = endLine())
            return event;
    }
    m_read.clear();
    m_at = 0;
    return std::nullopt;
}

std::optional<Json> SseStreamDecoder::finish()
{
    if (m_failed)
        return std::nullopt;
    if (m_due != 0)
        fail();
    if (m_nonEmpty) {
        if (auto event = endLine())
            return event;
    }
    m_failed = true; // nothing more after the end
    return m_parser.finish();
}

} // namespace tav
