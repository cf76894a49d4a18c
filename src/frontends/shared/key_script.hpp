// The key notation of scripts: ordinary bytes type themselves, {NAME} types a named key, and
// {Click X,Y}, {WheelUp} and {WheelDown} point at the screen as a player's mouse would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/shared/input_queue.hpp"
#include "platform/host.hpp"

namespace vemla::frontends {

struct KeyScript {
  std::vector<Input> keys;
  std::string error;  // empty when the whole text parsed; else names the offending part
};

// The named key for NAME (case-insensitive, without braces), if there is one.
std::optional<platform::HostKey> named_key(std::string_view name);

// Parses TEXT into keys. With skip_newlines, CR and LF bytes are dropped so that a keys file
// can be wrapped; {Enter} types Enter.
KeyScript parse_key_script(std::string_view text, bool skip_newlines = false);

}  // namespace vemla::frontends
