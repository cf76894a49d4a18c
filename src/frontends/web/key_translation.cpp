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

constexpr HostKey extended(std::uint8_t scan) { return {Kind::extended, scan}; }
constexpr HostKey keypad(std::uint8_t code) { return {Kind::keypad, code}; }
constexpr HostKey character(std::uint8_t code) { return {Kind::character, code}; }

// The keys that do not type text, by KeyboardEvent.key, and what the PC keyboard makes of them.
// Tab moves the page's focus, F11 and F12 are the browser's full screen and developer tools.
constexpr auto kNamedKeys = std::to_array<std::pair<std::string_view, HostKey>>({
    {"Escape", character(27)},
    {"Enter", character(13)},
    {"Backspace", character(8)},
    {"ArrowUp", extended(platform::scan::kUp)},
    {"ArrowDown", extended(platform::scan::kDown)},
    {"ArrowLeft", extended(platform::scan::kLeft)},
    {"ArrowRight", extended(platform::scan::kRight)},
    {"Home", extended(platform::scan::kHome)},
    {"End", extended(platform::scan::kEnd)},
    {"PageUp", extended(platform::scan::kPageUp)},
    {"PageDown", extended(platform::scan::kPageDown)},
    {"Insert", extended(platform::scan::kInsert)},
    {"Delete", extended(platform::scan::kDelete)},
    {"F1", extended(platform::scan::kF1)},
    {"F2", extended(platform::scan::kF1 + 1)},
    {"F3", extended(platform::scan::kF1 + 2)},
    {"F4", extended(platform::scan::kF1 + 3)},
    {"F5", extended(platform::scan::kF1 + 4)},
    {"F6", extended(platform::scan::kF1 + 5)},
    {"F7", extended(platform::scan::kF1 + 6)},
    {"F8", extended(platform::scan::kF1 + 7)},
    {"F9", extended(platform::scan::kF1 + 8)},
    {"F10", extended(platform::scan::kF1 + 9)},
    {"NumLock", {Kind::num_lock, 0}},
    {"CapsLock", {Kind::caps_lock, 0}},
});

// The keypad, by KeyboardEvent.code: its keys follow the game's Num Lock, not the keyboard's.
constexpr auto kKeypadKeys = std::to_array<std::pair<std::string_view, HostKey>>({
    {"Numpad0", keypad(0)},
    {"Numpad1", keypad(1)},
    {"Numpad2", keypad(2)},
    {"Numpad3", keypad(3)},
    {"Numpad4", keypad(4)},
    {"Numpad5", keypad(5)},
    {"Numpad6", keypad(6)},
    {"Numpad7", keypad(7)},
    {"Numpad8", keypad(8)},
    {"Numpad9", keypad(9)},
    {"NumpadDecimal", keypad(platform::kKeypadDot)},
    {"NumpadComma", keypad(platform::kKeypadDot)},
    {"NumpadAdd", keypad(platform::kKeypadPlus)},
    {"NumpadSubtract", keypad(platform::kKeypadMinus)},
    {"NumpadMultiply", keypad(platform::kKeypadStar)},
    {"NumpadDivide", keypad(platform::kKeypadSlash)},
    {"NumpadEnter", keypad(platform::kKeypadEnter)},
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
  return character(typed.front());
}

}  // namespace vemla::frontends::web
