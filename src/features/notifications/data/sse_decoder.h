#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// The data of one event, its joining line breaks included, in UTF-16 code
// units; the failure's text speaks of bytes, as the service's clients always
// have.
inline constexpr qsizetype kSseDataCap = 4'194'304;
// The longest line kept, whatever its field: the cap and "data: ". A longer
// line fails the stream before more of it is held.
inline constexpr qsizetype kSseLineCap = kSseDataCap + 6;

// The events of a server-sent event stream, from its lines. Comments, fields
// other than "data" and lines without a colon are ignored; a data line's
// value loses one leading blank; an empty line ends an event, whose data
// values are joined with "\n" and must be a JSON object. Holds only the data
// of the current event.
class SseDataParser {
public:
    // One line without its terminator, as UTF-8 bytes that were checked, and
    // its length in UTF-16 code units. Gives the event the line ends, if any.
    // The line's bytes may be taken: `utf8` is left empty, with the room of
    // a buffer the parser no longer needs, so that a caller reading line
    // after line into it allocates nothing once warm.
    // Throws NotificationsTransportException when the event's data passes
    // the cap, FormatException when it is not JSON, NotificationDecodeError
    // when it is JSON but not an object; the data held is dropped first.
    std::optional<nlohmann::ordered_json> line(std::string& utf8, qsizetype units);
    // The end of the lines: the last event when data is left without an
    // empty line after it. Throws as line() does.
    std::optional<nlohmann::ordered_json> finish();

private:
    std::optional<nlohmann::ordered_json> takeEvent();
    void drop();

    // The event's data from m_from on: a first data line is kept whole, its
    // field name and blank skipped, rather than copied.
    std::string m_data;
    std::size_t m_from = 0;
    qsizetype m_units = 0;
    bool m_holding = false;
};

// The events of a server-sent event stream, from its bytes as they arrive in
// reads of any size: the bytes are checked as UTF-8 (a character split between
// two reads is taken whole), split into lines at LF, CRLF or CR (a CR that
// ends one read and an LF that starts the next are one line end), and parsed
// by SseDataParser. What it holds: the read being worked through, the line
// being read (never more than kSseLineCap code units of it; the part of a line
// that is no data line only as a count), and the current event's data.
class SseStreamDecoder {
public:
    // The next read. Take every event of the previous one (next() gave
    // nothing) before feeding another.
    void feed(QByteArray bytes);
    // The next event of what was fed; nothing when it needs more bytes.
    // Throws the stream's failure: FormatException for bytes that are not
    // UTF-8, the parser's failures, NotificationsTransportException for a
    // line over kSseLineCap. After a failure the decoder gives nothing more.
    std::optional<nlohmann::ordered_json> next();
    // The end of the stream: its last event when one is left. Throws as next().
    std::optional<nlohmann::ordered_json> finish();

private:
    // Checks and takes [from, to) of the read into the current line.
    void take(const char* from, const char* to);
    std::optional<nlohmann::ordered_json> endLine();
    [[noreturn]] void fail();
    [[noreturn]] void failLineCap();

    QByteArray m_read;
    qsizetype m_at = 0;
    bool m_afterCr = false;
    bool m_failed = false;

    // The current line: its first bytes (all of them for a data line), its
    // length in code units, and whether it is kept or only counted.
    std::string m_line;
    qsizetype m_lineUnits = 0;
    bool m_counting = false;
    bool m_nonEmpty = false;

    // UTF-8 state: continuation bytes still due and the range of the next one.
    int m_due = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;

    SseDataParser m_parser;
};

} // namespace tav
