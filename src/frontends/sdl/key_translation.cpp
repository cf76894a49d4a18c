#include "frontends/sdl/key_translation.hpp"

#include <array>
#include <utility>

namespace vemla::frontends::sdl {

namespace {

using platform::HostKey;
using Kind = HostKey::Kind;

constexpr HostKey extended(std::uint8_t scan) { return {Kind::extended, scan}; }
constexpr HostKey keypad(std::uint8_t code) { return {Kind::keypad, code}; }
constexpr HostKey character(std::uint8_t code) { return {Kind::character, code}; }

// The keys that do not type text, and what the PC keyboard makes of them.
constexpr auto kKeyPresses = std::to_array<std::pair<SDL_Scancode, HostKey>>({
    {SDL_SCANCODE_ESCAPE, character(27)},
    {SDL_SCANCODE_RETURN, character(13)},
    {SDL_SCANCODE_RETURN2, character(13)},
    {SDL_SCANCODE_BACKSPACE, character(8)},
    {SDL_SCANCODE_TAB, character(9)},
    {SDL_SCANCODE_UP, extended(platform::scan::kUp)},
    {SDL_SCANCODE_DOWN, extended(platform::scan::kDown)},
    {SDL_SCANCODE_LEFT, extended(platform::scan::kLeft)},
    {SDL_SCANCODE_RIGHT, extended(platform::scan::kRight)},
    {SDL_SCANCODE_HOME, extended(platform::scan::kHome)},
    {SDL_SCANCODE_END, extended(platform::scan::kEnd)},
    {SDL_SCANCODE_PAGEUP, extended(platform::scan::kPageUp)},
    {SDL_SCANCODE_PAGEDOWN, extended(platform::scan::kPageDown)},
    {SDL_SCANCODE_INSERT, extended(platform::scan::kInsert)},
    {SDL_SCANCODE_DELETE, extended(platform::scan::kDelete)},
    {SDL_SCANCODE_F1, extended(platform::scan::kF1)},
    {SDL_SCANCODE_F2, extended(platform::scan::kF1 + 1)},
    {SDL_SCANCODE_F3, extended(platform::scan::kF1 + 2)},
    {SDL_SCANCODE_F4, extended(platform::scan::kF1 + 3)},
    {SDL_SCANCODE_F5, extended(platform::scan::kF1 + 4)},
    {SDL_SCANCODE_F6, extended(platform::scan::kF1 + 5)},
    {SDL_SCANCODE_F7, extended(platform::scan::kF1 + 6)},
    {SDL_SCANCODE_F8, extended(platform::scan::kF1 + 7)},
    {SDL_SCANCODE_F9, extended(platform::scan::kF1 + 8)},
    {SDL_SCANCODE_F10, extended(platform::scan::kF1 + 9)},
    {SDL_SCANCODE_F11, extended(platform::scan::kF11)},
    {SDL_SCANCODE_F12, extended(platform::scan::kF12)},
    {SDL_SCANCODE_KP_0, keypad(0)},
    {SDL_SCANCODE_KP_1, keypad(1)},
    {SDL_SCANCODE_KP_2, keypad(2)},
    {SDL_SCANCODE_KP_3, keypad(3)},
    {SDL_SCANCODE_KP_4, keypad(4)},
    {SDL_SCANCODE_KP_5, keypad(5)},
    {SDL_SCANCODE_KP_6, keypad(6)},
    {SDL_SCANCODE_KP_7, keypad(7)},
    {SDL_SCANCODE_KP_8, keypad(8)},
    {SDL_SCANCODE_KP_9, keypad(9)},
    {SDL_SCANCODE_KP_PERIOD, keypad(platform::kKeypadDot)},
    {SDL_SCANCODE_KP_COMMA, keypad(platform::kKeypadDot)},
    {SDL_SCANCODE_KP_PLUS, keypad(platform::kKeypadPlus)},
    {SDL_SCANCODE_KP_MINUS, keypad(platform::kKeypadMinus)},
    {SDL_SCANCODE_KP_MULTIPLY, keypad(platform::kKeypadStar)},
    {SDL_SCANCODE_KP_DIVIDE, keypad(platform::kKeypadSlash)},
    {SDL_SCANCODE_KP_ENTER, keypad(platform::kKeypadEnter)},
    {SDL_SCANCODE_NUMLOCKCLEAR, {Kind::num_lock, 0}},
    {SDL_SCANCODE_CAPSLOCK, {Kind::caps_lock, 0}},
});

}  // namespace

std::optional<HostKey> translate_key_press(SDL_Scancode scancode) {
  for (const auto& [code, key] : kKeyPresses) {
    if (code == scancode) return key;
  }
  return std::nullopt;
}

bool is_keypad_text(std::string_view text) {
  return text.size() == 1 && std::string_view("0123456789.,+-*/").find(text[0]) != text.npos;
}

bool is_fullscreen_toggle(const SDL_Keysym& key) {
  return (key.mod & KMOD_ALT) != 0 &&
         (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER);
}

}  // namespace vemla::frontends::sdl
