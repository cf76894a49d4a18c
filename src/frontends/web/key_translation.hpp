// The page's keydown events as the keys of the PC keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.hpp"

namespace vemla::frontends::web {

// The modifier bits of a keydown event, as the page passes them.
inline constexpr int kCtrl = 1;
inline constexpr int kAlt = 2;
inline constexpr int kMeta = 4;
inline constexpr int kAltGraph = 8;
inline constexpr int kNumLockOn = 16;  // the keyboard's Num Lock is on

struct KeyDown {
  std::string_view key;   // KeyboardEvent.key: the character typed, or the key's name
  std::string_view code;  // KeyboardEvent.code: the physical key, "Numpad4" ...
  int modifiers = 0;
};

// The key the game gets for a keydown, or nullopt when the game does not take it and the
// browser keeps it: its shortcuts (with Ctrl, Alt or Meta), Tab, F11, F12, and keys that type
// nothing code page 437 has.
std::optional<platform::HostKey> translate_key_down(const KeyDown& event);

}  // namespace vemla::frontends::web
