// The update operations. This core installs nothing: on this platform no
// update can be applied, and the core never runs anything it downloaded.
// Whatever installs updates later must check a publisher signature whose key
// is a setting before running anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vc::updater {

enum class Outcome : std::int32_t { updateAvailable = 0, upToDate = 1, feedEmpty = 2, notSupported = 3 };

struct Status {
  Outcome outcome;
  std::optional<std::string> version;
};

// feedEmpty for an empty or blank address, notSupported otherwise.
Status check_for_updates(std::string_view feed_address);

// Always raises TextFailure with the reason.
[[noreturn]] void apply_updates_and_restart(std::string_view feed_address);

}  // namespace vc::updater
