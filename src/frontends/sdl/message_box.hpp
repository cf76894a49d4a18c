// The window's message boxes, and a word on standard error for one that could not be shown.
#pragma once

#include <SDL.h>

#include <string_view>

namespace vemla::frontends::sdl {

// A box of one OK button; kind is SDL's (warning, information, error). window may be null.
void show_message(Uint32 kind, std::string_view text, SDL_Window* window);
// The box's answer: the id of the button pressed, or -1 when it could not be shown (where a
// display was named, standard error then says so; the caller has said its words there first).
int show_message_box(const SDL_MessageBoxData& box);

}  // namespace vemla::frontends::sdl
