/*
 * Answers both update requests from one test, whether the feed address is blank; the address is
 * neither parsed nor contacted.
 */
#include "updater.h"

#include "errors.h"

namespace vc::updater {
namespace {

// An empty string counts as blank, since the loop finds nothing to reject.
bool blank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

}  // namespace

Status check_for_updates(std::string_view feed_address) {
  return {blank(feed_address) ? Outcome::feedEmpty : Outcome::notSupported, std::nullopt};
}

void apply_updates_and_restart(std::string_view feed_address) {
  if (blank(feed_address)) throw TextFailure("no update feed is configured");
  throw TextFailure(
      "updates cannot be installed on this platform; the core never runs downloaded code");
}

}  // namespace vc::updater
