#pragma once

// The two readings of one JSON text, the fast reader's and nlohmann's: the
// same when both give the same value with the same kind of every number and
// the same members in the same order, or both fail with the same words.
#include "features/notifications/data/json_text_reader.h"

#include <string>
#include <string_view>

namespace tav::support {

// The value's shape as text: every value's kind and every member's key, in order.
inline void jsonKinds(const nlohmann::ordered_json& value, std::string& out)
{
    out += std::to_string(static_cast<int>(value.type()));
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            out += '{' + key + ':';
            jsonKinds(member, out);
        }
        out += '}';
    } else if (value.is_array()) {
        for (const auto& item : value) {
            out += '[';
            jsonKinds(item, out);
        }
        out += ']';
    }
}

// "value\t<dump>\t<kinds>" or "failed\t<what>".
inline std::string jsonReading(std::string_view text, bool fast)
{
    try {
        const nlohmann::ordered_json value = fast ? readJsonText(text) : nlohmann::ordered_json::parse(text);
        std::string kinds;
        jsonKinds(value, kinds);
        return "value\t" + value.dump() + '\t' + kinds;
    } catch (const nlohmann::ordered_json::exception& e) {
        return std::string("failed\t") + e.what();
    }
}

} // namespace tav::support
