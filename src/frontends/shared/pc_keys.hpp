// The PC keys that do not type text, each with its names in the key script and in the browser.
#pragma once

#include <array>
#include <string_view>

#include "platform/host.hpp"

namespace vemla::frontends {

struct PcKeyName {
  std::string_view script;   // {Name} in a key script, written here in lower case; empty: none
  std::string_view browser;  // KeyboardEvent.key, or .code on the keypad; empty: the page
                             // leaves the key to the browser
  platform::HostKey key;
};

// Tab moves the page's focus, F11 and F12 are the browser's full screen and developer tools; a
// key script types Space and the braces by name, the browser by their text.
inline constexpr auto kPcKeyNames = [] {
  using platform::HostKey;
  using Kind = HostKey::Kind;
  namespace scan = platform::scan;
  return std::to_array<PcKeyName>({
      {"esc", "Escape", HostKey::typed(27)},
      {"enter", "Enter", HostKey::typed(13)},
      {"tab", "", HostKey::typed(9)},
      {"backspace", "Backspace", HostKey::typed(8)},
      {"space", "", HostKey::typed(' ')},
      {"lbrace", "", HostKey::typed('{')},
      {"rbrace", "", HostKey::typed('}')},
      {"up", "ArrowUp", HostKey::extended_key(scan::kUp)},
      {"down", "ArrowDown", HostKey::extended_key(scan::kDown)},
      {"left", "ArrowLeft", HostKey::extended_key(scan::kLeft)},
      {"right", "ArrowRight", HostKey::extended_key(scan::kRight)},
      {"home", "Home", HostKey::extended_key(scan::kHome)},
      {"end", "End", HostKey::extended_key(scan::kEnd)},
      {"pgup", "PageUp", HostKey::extended_key(scan::kPageUp)},
      {"pgdn", "PageDown", HostKey::extended_key(scan::kPageDown)},
      {"ins", "Insert", HostKey::extended_key(scan::kInsert)},
      {"del", "Delete", HostKey::extended_key(scan::kDelete)},
      {"f1", "F1", HostKey::extended_key(scan::kF1)},
      {"f2", "F2", HostKey::extended_key(scan::kF1 + 1)},
      {"f3", "F3", HostKey::extended_key(scan::kF1 + 2)},
      {"f4", "F4", HostKey::extended_key(scan::kF1 + 3)},
      {"f5", "F5", HostKey::extended_key(scan::kF1 + 4)},
      {"f6", "F6", HostKey::extended_key(scan::kF1 + 5)},
      {"f7", "F7", HostKey::extended_key(scan::kF1 + 6)},
      {"f8", "F8", HostKey::extended_key(scan::kF1 + 7)},
      {"f9", "F9", HostKey::extended_key(scan::kF1 + 8)},
      {"f10", "F10", HostKey::extended_key(scan::kF1 + 9)},
      {"f11", "", HostKey::extended_key(scan::kF11)},
      {"f12", "", HostKey::extended_key(scan::kF12)},
      {"numlock", "NumLock", {Kind::num_lock, 0}},
      {"capslock", "CapsLock", {Kind::caps_lock, 0}},
      {"close", "", {Kind::close, 0}},
  });
}();

// The keypad, whose keys follow the game's Num Lock, not the keyboard's; the browser names them
// by KeyboardEvent.code.
inline constexpr auto kKeypadKeyNames = [] {
  using platform::HostKey;
  return std::to_array<PcKeyName>({
      {"kp0", "Numpad0", HostKey::keypad_key(0)},
      {"kp1", "Numpad1", HostKey::keypad_key(1)},
      {"kp2", "Numpad2", HostKey::keypad_key(2)},
      {"kp3", "Numpad3", HostKey::keypad_key(3)},
      {"kp4", "Numpad4", HostKey::keypad_key(4)},
      {"kp5", "Numpad5", HostKey::keypad_key(5)},
      {"kp6", "Numpad6", HostKey::keypad_key(6)},
      {"kp7", "Numpad7", HostKey::keypad_key(7)},
      {"kp8", "Numpad8", HostKey::keypad_key(8)},
      {"kp9", "Numpad9", HostKey::keypad_key(9)},
      {"kpdot", "NumpadDecimal", HostKey::keypad_key(platform::kKeypadDot)},
      {"", "NumpadComma", HostKey::keypad_key(platform::kKeypadDot)},
      {"kpplus", "NumpadAdd", HostKey::keypad_key(platform::kKeypadPlus)},
      {"kpminus", "NumpadSubtract", HostKey::keypad_key(platform::kKeypadMinus)},
      {"kpstar", "NumpadMultiply", HostKey::keypad_key(platform::kKeypadStar)},
      {"kpslash", "NumpadDivide", HostKey::keypad_key(platform::kKeypadSlash)},
      {"kpenter", "NumpadEnter", HostKey::keypad_key(platform::kKeypadEnter)},
  });
}();

}  // namespace vemla::frontends
