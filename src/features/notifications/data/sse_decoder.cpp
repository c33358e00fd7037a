#include "features/notifications/data/sse_decoder.h"

#include "features/notifications/data/live_notification.h"
#include "features/notifications/data/notifications_transport.h"

#include <algorithm>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kData = "data:";

[[noreturn]] void throwCap()
{
    throw NotificationsTransportException(
        QStringLiteral("stream aborted: SSE event exceeded the %1-byte buffer cap").arg(kSseDataCap));
}

} // namespace

std::optional<Json> SseDataParser::line(std::string_view utf8, qsizetype units)
{
    if (utf8.empty())
        return takeEvent();
    if (utf8.front() == ':' || utf8.substr(0, kData.size()) != kData)
        return std::nullopt;
    std::string_view value = utf8.substr(kData.size());
    units -= static_cast<qsizetype>(kData.size());
    if (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
        --units;
    }
    const qsizetype added = units + (m_holding ? 1 : 0);
    if (m_units + added > kSseDataCap) {
        drop();
        throwCap();
    }
    if (m_holding)
        m_data += '\n';
    m_data.append(value);
    m_units += added;
    m_holding = true;
    return std::nullopt;
}

std::optional<Json> SseDataParser::finish() { return takeEvent(); }

void SseDataParser::drop()
{
    std::string().swap(m_data);
    m_units = 0;
    m_holding = false;
}

std::optional<Json> SseDataParser::takeEvent()
{
    if (!m_holding)
        return std::nullopt;
    std::string text;
    text.swap(m_data);
    drop();
    Json value;
    try {
        value = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw FormatException(QStringLiteral("an event's data is not JSON: ") + QString::fromUtf8(e.what()));
    }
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
        return m_parser.line(line, units);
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
        const char* stop = from;
        while (stop < end && *stop != '\n' && *stop != '\r')
            ++stop;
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
