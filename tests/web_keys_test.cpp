// The web page's keydown events as PC keys: printable characters as typed, the special keys as
// BIOS codes, the keypad by its physical keys, and the browser's own keys left to it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "frontends/web/key_translation.hpp"

namespace vemla::frontends::web {
namespace {

using platform::HostKey;
using Kind = HostKey::Kind;

struct Case {
  std::string_view key;
  std::string_view code;
  int modifiers;
  std::optional<HostKey> expected;  // nullopt: the browser keeps the key
};

constexpr HostKey character(std::uint8_t c) { return {Kind::character, c}; }
constexpr HostKey extended(std::uint8_t scan) { return {Kind::extended, scan}; }
constexpr HostKey keypad(std::uint8_t code) { return {Kind::keypad, code}; }

std::string show(const std::optional<HostKey>& key) {
  if (!key) return "not taken";
  const char* kinds[] = {"character", "extended", "keypad", "num_lock", "caps_lock", "close"};
  return std::string(kinds[static_cast<int>(key->kind)]) + " " + std::to_string(key->code);
}

constexpr int kAltGr = kAltGraph | kCtrl | kAlt;  // AltGr on Windows reports Ctrl and Alt too

const Case kCases[] = {
    // Characters as typed, in code page 437.
    {"a", "KeyA", 0, character('a')},
    {"A", "KeyA", 0, character('A')},
    {" ", "Space", 0, character(' ')},
    {"\\", "Backslash", 0, character('\\')},
    {"é", "Digit2", 0, character(0x82)},
    {"ü", "BracketLeft", 0, character(0x81)},
    {"@", "KeyQ", kAltGr, character('@')},
    {"€", "KeyE", kAltGr, std::nullopt},  // not in the code page
    // The special keys as the BIOS reports them.
    {"Escape", "Escape", 0, character(27)},
    {"Enter", "Enter", 0, character(13)},
    {"Backspace", "Backspace", 0, character(8)},
    {"ArrowUp", "ArrowUp", 0, extended(72)},
    {"ArrowDown", "ArrowDown", 0, extended(80)},
    {"ArrowLeft", "ArrowLeft", 0, extended(75)},
    {"ArrowRight", "ArrowRight", 0, extended(77)},
    {"Home", "Home", 0, extended(71)},
    {"PageDown", "PageDown", 0, extended(81)},
    {"Delete", "Delete", 0, extended(83)},
    {"F1", "F1", 0, extended(59)},
    {"F10", "F10", 0, extended(68)},
    {"NumLock", "NumLock", 0, HostKey{Kind::num_lock, 0}},
    {"CapsLock", "CapsLock", 0, HostKey{Kind::caps_lock, 0}},
    // The keypad by its physical key, whatever the keyboard's Num Lock made of it.
    {"4", "Numpad4", kNumLockOn, keypad(4)},
    {"ArrowLeft", "Numpad4", 0, keypad(4)},
    {"Clear", "Numpad5", 0, keypad(5)},
    {",", "NumpadDecimal", kNumLockOn, keypad(platform::kKeypadDot)},
    {"+", "NumpadAdd", 0, keypad(platform::kKeypadPlus)},
    {"Enter", "NumpadEnter", 0, keypad(platform::kKeypadEnter)},
    // The browser's own: shortcuts, focus, full screen, developer tools; and keys typing nothing.
    {"r", "KeyR", kCtrl, std::nullopt},
    {"l", "KeyL", kMeta, std::nullopt},
    {"ArrowLeft", "ArrowLeft", kAlt, std::nullopt},
    {"4", "Numpad4", kCtrl, std::nullopt},
    {"Tab", "Tab", 0, std::nullopt},
    {"F11", "F11", 0, std::nullopt},
    {"F12", "F12", 0, std::nullopt},
    {"Dead", "BracketLeft", 0, std::nullopt},
    {"Shift", "ShiftLeft", 0, std::nullopt},
    {"Unidentified", "", 0, std::nullopt},
    {"ab", "", 0, std::nullopt},  // an input method's text, not one key
};

TEST(WebKeys, EachKeydownGivesThePcKeyOrStaysWithTheBrowser) {
  for (const Case& c : kCases) {
    const std::optional<HostKey> found = translate_key_down({c.key, c.code, c.modifiers});
    EXPECT_EQ(found, c.expected) << "key \"" << c.key << "\", code \"" << c.code << "\", modifiers "
                                 << c.modifiers << ": expected " << show(c.expected) << ", got "
                                 << show(found);
  }
}

}  // namespace
}  // namespace vemla::frontends::web
