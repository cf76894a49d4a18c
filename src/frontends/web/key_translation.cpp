#include "frontends/web/key_translation.hpp"

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "frontends/cp437.hpp"

namespace vemla::frontends::web {

namespace {

using platform::HostKey;
using Kind = HostKey::Kind;


// The keys that do not type text, by KeyboardEvent.key, and what the PC keyboard makes of them.
// Tab moves the page's focus, F11 and F12 are the browser's full screen and developer tools.
constexpr auto kNamedKeys = std::to_array<std::pair<std::string_view, HostKey>>({
    {"Escape", HostKey::typed(27)},
    {"Enter", HostKey::typed(13)},
    {"Backspace", HostKey::typed(8)},
    {"ArrowUp", HostKey::extended_key(platform::scan::kUp)},
    {"ArrowDown", HostKey::extended_key(platform::scan::kDown)},
    {"ArrowLeft", HostKey::extended_key(platform::scan::kLeft)},
    {"ArrowRight", HostKey::extended_key(platform::scan::kRight)},
    {"Home", HostKey::extended_key(platform::scan::kHome)},
    {"End", HostKey::extended_key(platform::scan::kEnd)},
    {"PageUp", HostKey::extended_key(platform::scan::kPageUp)},
    {"PageDown", HostKey::extended_key(platform::scan::kPageDown)},
    {"Insert", HostKey::extended_key(platform::scan::kInsert)},
    {"Delete", HostKey::extended_key(platform::scan::kDelete)},
    {"F1", HostKey::extended_key(platform::scan::kF1)},
    {"F2", HostKey::extended_key(platform::scan::kF1 + 1)},
    {"F3", HostKey::extended_key(platform::scan::kF1 + 2)},
    {"F4", HostKey::extended_key(platform::scan::kF1 + 3)},
    {"F5", HostKey::extended_key(platform::scan::kF1 + 4)},
    {"F6", HostKey::extended_key(platform::scan::kF1 + 5)},
    {"F7", HostKey::extended_key(platform::scan::kF1 + 6)},
    {"F8", HostKey::extended_key(platform::scan::kF1 + 7)},
    {"F9", HostKey::extended_key(platform::scan::kF1 + 8)},
    {"F10", HostKey::extended_key(platform::scan::kF1 + 9)},
    {"NumLock", {Kind::num_lock, 0}},
    {"CapsLock", {Kind::caps_lock, 0}},
});

// The keypad, by KeyboardEvent.code: its keys follow the game's Num Lock, not the keyboard's.
constexpr auto kKeypadKeys = std::to_array<std::pair<std::string_view, HostKey>>({
    {"Numpad0", HostKey::keypad_key(0)},
    {"Numpad1", HostKey::keypad_key(1)},
    {"Numpad2", HostKey::keypad_key(2)},
    {"Numpad3", HostKey::keypad_key(3)},
    {"Numpad4", HostKey::keypad_key(4)},
    {"Numpad5", HostKey::keypad_key(5)},
    {"Numpad6", HostKey::keypad_key(6)},
    {"Numpad7", HostKey::keypad_key(7)},
    {"Numpad8", HostKey::keypad_key(8)},
    {"Numpad9", HostKey::keypad_key(9)},
    {"NumpadDecimal", HostKey::keypad_key(platform::kKeypadDot)},
    {"NumpadComma", HostKey::keypad_key(platform::kKeypadDot)},
    {"NumpadAdd", HostKey::keypad_key(platform::kKeypadPlus)},
    {"NumpadSubtract", HostKey::keypad_key(platform::kKeypadMinus)},
    {"NumpadMultiply", HostKey::keypad_key(platform::kKeypadStar)},
    {"NumpadDivide", HostKey::keypad_key(platform::kKeypadSlash)},
    {"NumpadEnter", HostKey::keypad_key(platform::kKeypadEnter)},
});

std::optional<HostKey> find(std::span<const std::pair<std::string_view, HostKey>> table,
                            std::string_view name) {
  for (const auto& [entry, key] : table) {
    if (entry == name) return key;
  }
  return std::nullopt;
}

// Whether UTF-8 text is one character; key names ("Shift", "Dead") are several.
bool one_character(std::string_view text) {
  int starts = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++starts;
  }
  return starts == 1;
}

}  // namespace

std::optional<HostKey> translate_key_down(const KeyDown& event) {
  // AltGr reports Ctrl and Alt as well, and types characters.
  const bool alt_graph = (event.modifiers & kAltGraph) != 0;
  const bool shortcut =
      (event.modifiers & kMeta) != 0 || (!alt_graph && (event.modifiers & (kCtrl | kAlt)) != 0);
  if (shortcut) return std::nullopt;
  if (const std::optional<HostKey> key = find(kKeypadKeys, event.code)) return key;
  if (const std::optional<HostKey> key = find(kNamedKeys, event.key)) return key;
  if (!one_character(event.key)) return std::nullopt;
  const std::vector<std::uint8_t> typed = cp437_from_utf8(event.key);
  if (typed.size() != 1) return std::nullopt;
  return HostKey::typed(typed.front());
}

}  // namespace vemla::frontends::web
