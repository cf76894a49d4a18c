// What the desktop around the window can do for it.
#pragma once

#include <SDL.h>

namespace vemla::frontends::sdl {

// Whether a window manager takes the window fullscreen when asked. Under X11 without one (a bare
// X server, a kiosk), a request for fullscreen changes nothing on the screen while SDL believes
// the window covers it; the window then goes fullscreen by moving and sizing itself.
bool window_manager_does_fullscreen(SDL_Window* window);

// SDL ends its own wait for events by sending the window a message over a second connection to
// the X server. When the window is destroyed just after such a wait (the last key of the game,
// the close button), the server may take the destroy first and answer the message with an
// error, which Xlib's default handler turns into exit status 1. Such errors are dropped; every
// other one goes to the handler that was there before. Call before SDL opens its display: SDL
// keeps the handler it finds and puts it back before it closes its connections, which is when
// such an error comes in.
void ignore_messages_to_closed_windows();

}  // namespace vemla::frontends::sdl
