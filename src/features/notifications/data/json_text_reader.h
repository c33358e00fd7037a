#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace tav {

// One JSON text as nlohmann's parser reads it into an ordered value: the same
// value, the same kinds of number (unsigned, signed or floating), the last of
// two equal keys in the first one's place, the same failure. The common texts
// (plain numbers, strings, literals, arrays and objects nested up to a few
// dozen levels, no byte-order mark) are read several times faster; a text it
// does not read that way, an invalid one among them, goes to nlohmann's
// parser, which gives the answer or throws its parse_error. An object of many
// keys costs linear time, not quadratic.
nlohmann::ordered_json readJsonText(std::string_view text);

} // namespace tav
