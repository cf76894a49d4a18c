// The key notation of scripts: ordinary bytes type themselves, {NAME} types a named key, and
// {Click X,Y}, {WheelUp} and {WheelDown} point at the screen as a player's mouse would.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/shared/pointer_keys.hpp"
#include "frontends/shared/result.hpp"
#include "platform/host.hpp"

namespace vemla::frontends {

// A pointer input of a script, and where it stands among the keys: before keys[before_key].
struct PlacedPointer {
  std::size_t before_key = 0;
  PointerInput pointer;
  friend bool operator==(const PlacedPointer&, const PlacedPointer&) = default;
};

// The keys apart from the pointer's few inputs, so that a long script takes no more room than
// its keys.
struct KeyScript {
  std::vector<platform::HostKey> keys;
  std::vector<PlacedPointer> pointers;  // in the script's order

  // Another script's keys and pointer inputs after these.
  void append(const KeyScript& more);
};

// The named key for NAME (case-insensitive, without braces), if there is one.
std::optional<platform::HostKey> named_key(std::string_view name);

// Parses TEXT into keys; a failure names the offending part. With skip_newlines, CR and LF bytes
// are dropped so that a keys file can be wrapped; {Enter} types Enter.
Result<KeyScript> parse_key_script(std::string_view text, bool skip_newlines = false);

}  // namespace vemla::frontends
