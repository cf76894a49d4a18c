// What the desktop around the window can do for it.
#pragma once

#include <SDL.h>

namespace vemla::frontends::sdl {

// Whether a window manager takes the window fullscreen when asked. Under X11 without one (a bare
// X server, a kiosk), a request for fullscreen changes nothing on the screen while SDL believes
// the window covers it; the window then goes fullscreen by moving and sizing itself.
bool window_manager_does_fullscreen(SDL_Window* window);

}  // namespace vemla::frontends::sdl
