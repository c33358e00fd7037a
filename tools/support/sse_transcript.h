#pragma once

// What a notification stream decodes to, one line per event, for the stream
// tool, its tests and its fuzz target: the notification's compact JSON, or
// "error", a tab and why it did not decode; then "end", or "failed", a tab
// and the failure.
#include "features/notifications/data/live_notification.h"
#include "features/notifications/data/sse_decoder.h"

#include <QByteArray>

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::support {

// Feeds the input in reads whose sizes readSize gives in turn (0: the rest).
inline std::vector<std::string> sseTranscript(std::string_view input, const std::function<std::size_t()>& readSize)
{
    std::vector<std::string> out;
    const auto report = [&out](const nlohmann::ordered_json& object) {
        try {
            out.push_back(LiveNotification::fromJson(object).toJson().dump());
        } catch (const NotificationDecodeError& error) {
            out.push_back(std::string("error\t") + error.what());
        }
    };
    SseStreamDecoder decoder;
    try {
        for (std::size_t at = 0; at < input.size();) {
            std::size_t size = readSize();
            if (size == 0 || size > input.size() - at)
                size = input.size() - at;
            decoder.feed(QByteArray(input.data() + at, static_cast<qsizetype>(size)));
            at += size;
            while (auto event = decoder.next())
                report(*event);
        }
        if (auto last = decoder.finish())
            report(*last);
        out.push_back("end");
    } catch (const std::exception& failure) {
        out.push_back(std::string("failed\t") + failure.what());
    }
    return out;
}

// In reads of `chunk` bytes; 0: in one read.
inline std::vector<std::string> sseTranscript(std::string_view input, std::size_t chunk = 0)
{
    return sseTranscript(input, [chunk] { return chunk; });
}

} // namespace tav::support
