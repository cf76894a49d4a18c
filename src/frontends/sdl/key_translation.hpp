// The window's physical keys as the keys of the PC keyboard.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

#include "platform/host.hpp"

namespace vemla::frontends::sdl {

// The key that a key press stands for, when it is not a printable character (those come as
// typed text) and not one of the window's own keys.
std::optional<platform::HostKey> translate_key_press(SDL_Scancode scancode);

// Whether typed text is what a keypad key types by itself, which the emulated Num Lock decides
// instead of the host's.
bool is_keypad_text(std::string_view text);

// Alt+Enter: the window's fullscreen toggle.
bool is_fullscreen_toggle(const SDL_Keysym& key);
// Ctrl+P: the puzzle printed to a PDF. (The PC's keyboard gives the game code 16 for it, which
// the game ignores.)
bool is_print_key(const SDL_Keysym& key);
// F1: the window's own keys, in a box.
bool is_window_help_key(const SDL_Keysym& key);

}  // namespace vemla::frontends::sdl
