/*
 * Sorts the window's key input into keys for the emulated PC keyboard and shortcuts the window
 * keeps for itself. kKeyPresses pairs physical keys with host keys, and translate_key_press looks
 * a scancode up in it without seeing the modifiers. The shortcut tests do look at them. Enter,
 * keypad Enter and F1 are both in the table and in a shortcut, so those shortcuts have to be
 * tested before the lookup, or the game would get the key as well.
 */
#include "frontends/sdl/key_translation.hpp"

#include <array>
#include <utility>

namespace vemla::frontends::sdl {

namespace {

using platform::HostKey;
using Kind = HostKey::Kind;

// The keys that do not type text, and what the PC keyboard makes of them.
constexpr auto kKeyPresses = std::to_array<std::pair<SDL_Scancode, HostKey>>({
    {SDL_SCANCODE_ESCAPE, HostKey::typed(27)},
    {SDL_SCANCODE_RETURN, HostKey::typed(13)},
    {SDL_SCANCODE_RETURN2, HostKey::typed(13)},
    {SDL_SCANCODE_BACKSPACE, HostKey::typed(8)},
    {SDL_SCANCODE_TAB, HostKey::typed(9)},
    {SDL_SCANCODE_UP, HostKey::extended_key(platform::scan::kUp)},
    {SDL_SCANCODE_DOWN, HostKey::extended_key(platform::scan::kDown)},
    {SDL_SCANCODE_LEFT, HostKey::extended_key(platform::scan::kLeft)},
    {SDL_SCANCODE_RIGHT, HostKey::extended_key(platform::scan::kRight)},
    {SDL_SCANCODE_HOME, HostKey::extended_key(platform::scan::kHome)},
    {SDL_SCANCODE_END, HostKey::extended_key(platform::scan::kEnd)},
    {SDL_SCANCODE_PAGEUP, HostKey::extended_key(platform::scan::kPageUp)},
    {SDL_SCANCODE_PAGEDOWN, HostKey::extended_key(platform::scan::kPageDown)},
    {SDL_SCANCODE_INSERT, HostKey::extended_key(platform::scan::kInsert)},
    {SDL_SCANCODE_DELETE, HostKey::extended_key(platform::scan::kDelete)},
    {SDL_SCANCODE_F1, HostKey::extended_key(platform::scan::kF1)},
    {SDL_SCANCODE_F2, HostKey::extended_key(platform::scan::kF1 + 1)},
    {SDL_SCANCODE_F3, HostKey::extended_key(platform::scan::kF1 + 2)},
    {SDL_SCANCODE_F4, HostKey::extended_key(platform::scan::kF1 + 3)},
    {SDL_SCANCODE_F5, HostKey::extended_key(platform::scan::kF1 + 4)},
    {SDL_SCANCODE_F6, HostKey::extended_key(platform::scan::kF1 + 5)},
    {SDL_SCANCODE_F7, HostKey::extended_key(platform::scan::kF1 + 6)},
    {SDL_SCANCODE_F8, HostKey::extended_key(platform::scan::kF1 + 7)},
    {SDL_SCANCODE_F9, HostKey::extended_key(platform::scan::kF1 + 8)},
    {SDL_SCANCODE_F10, HostKey::extended_key(platform::scan::kF1 + 9)},
    {SDL_SCANCODE_F11, HostKey::extended_key(platform::scan::kF11)},
    {SDL_SCANCODE_F12, HostKey::extended_key(platform::scan::kF12)},
    {SDL_SCANCODE_KP_0, HostKey::keypad_key(0)},
    {SDL_SCANCODE_KP_1, HostKey::keypad_key(1)},
    {SDL_SCANCODE_KP_2, HostKey::keypad_key(2)},
    {SDL_SCANCODE_KP_3, HostKey::keypad_key(3)},
    {SDL_SCANCODE_KP_4, HostKey::keypad_key(4)},
    {SDL_SCANCODE_KP_5, HostKey::keypad_key(5)},
    {SDL_SCANCODE_KP_6, HostKey::keypad_key(6)},
    {SDL_SCANCODE_KP_7, HostKey::keypad_key(7)},
    {SDL_SCANCODE_KP_8, HostKey::keypad_key(8)},
    {SDL_SCANCODE_KP_9, HostKey::keypad_key(9)},
    {SDL_SCANCODE_KP_PERIOD, HostKey::keypad_key(platform::kKeypadDot)},
    {SDL_SCANCODE_KP_COMMA, HostKey::keypad_key(platform::kKeypadDot)},
    {SDL_SCANCODE_KP_PLUS, HostKey::keypad_key(platform::kKeypadPlus)},
    {SDL_SCANCODE_KP_MINUS, HostKey::keypad_key(platform::kKeypadMinus)},
    {SDL_SCANCODE_KP_MULTIPLY, HostKey::keypad_key(platform::kKeypadStar)},
    {SDL_SCANCODE_KP_DIVIDE, HostKey::keypad_key(platform::kKeypadSlash)},
    {SDL_SCANCODE_KP_ENTER, HostKey::keypad_key(platform::kKeypadEnter)},
    {SDL_SCANCODE_NUMLOCKCLEAR, {Kind::num_lock, 0}},
    {SDL_SCANCODE_CAPSLOCK, {Kind::caps_lock, 0}},
});

}  // namespace

// Letters, the digits of the main row and the space bar are not in the table, so they give nullopt
// and are left to typed text. With no modifiers to go by, Shift+F2 comes out as plain F2.
std::optional<HostKey> translate_key_press(SDL_Scancode scancode) {
  for (const auto& [code, key] : kKeyPresses) {
    if (code == scancode) return key;
  }
  return std::nullopt;
}

// Exactly one character counts; empty or longer text gives false. The main row types the same
// digits, so the text alone does not tell which key it came from. Both "." and "," are listed
// because the keypad's decimal key types one or the other, depending on the layout.
bool is_keypad_text(std::string_view text) {
  return text.size() == 1 && std::string_view("0123456789.,+-*/").find(text[0]) != text.npos;
}

// Either Alt key will do, and further modifiers make no difference, so Ctrl+Alt+Enter toggles too.
bool is_fullscreen_toggle(const SDL_Keysym& key) {
  return (key.mod & KMOD_ALT) != 0 &&
         (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER);
}

// Goes by the key's place, where a US keyboard has P, whatever the layout types there. Shift makes
// no difference. Alt rules it out, which also keeps out AltGr where the system reports it as
// Ctrl+Alt.
bool is_print_key(const SDL_Keysym& key) {
  return key.scancode == SDL_SCANCODE_P && (key.mod & KMOD_CTRL) != 0 &&
         (key.mod & (KMOD_ALT | KMOD_GUI)) == 0;
}

// Shift and the lock keys do not matter here. Ctrl+F1 gives false, and translate_key_press would
// make it a plain F1.
bool is_window_help_key(const SDL_Keysym& key) {
  return key.scancode == SDL_SCANCODE_F1 && (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

}  // namespace vemla::frontends::sdl
