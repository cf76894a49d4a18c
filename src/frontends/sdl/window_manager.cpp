/*
 * Finds out whether the desktop can make a window fullscreen, and filters one kind of X protocol
 * error out of the process-wide handler. Both do X11 work only when it is built in; otherwise the
 * handler stays as it was and the fullscreen answer is yes.
 */
#include "frontends/sdl/window_manager.hpp"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
#include <X11/Xproto.h>
#endif

#include <span>

namespace vemla::frontends::sdl {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
// An EWMH window manager names its check window on the root window and lists the fullscreen
// state among the states it supports.
bool x11_manager_does_fullscreen(Display* display) {
  const Window root = DefaultRootWindow(display);
  // Reads at most 1024 items; a property that is absent or of another type or format counts as
  // false. The span dies with the call, so `use` must not keep it.
  const auto property = [&](const char* name, Atom type, auto&& use) {
    Atom found_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    const bool ok = XGetWindowProperty(display, root, atom, 0, 1024, False, type, &found_type,
                                       &format, &count, &after, &data) == Success &&
                    found_type == type && format == 32 && data != nullptr;
    // Xlib returns format 32 items as C longs, 8 bytes each on 64-bit Linux, so a 32-bit element
    // type would misread them.
    const bool result = ok && use(std::span(reinterpret_cast<const long*>(data), count));
    if (data != nullptr) XFree(data);
    return result;
  };
  const bool managed = property("_NET_SUPPORTING_WM_CHECK", XA_WINDOW,
                                [](std::span<const long> windows) { return !windows.empty(); });
  const auto fullscreen =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  return managed && property("_NET_SUPPORTED", XA_ATOM, [&](std::span<const long> atoms) {
           for (const long atom : atoms) {
             if (atom == fullscreen) return true;
           }
           return false;
         });
}

XErrorHandler previous_error_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  // The target window has gone, so the message is dropped; Xlib's default handler would end the
  // program.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}
#endif

}  // namespace

void ignore_messages_to_closed_windows() {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
  const XErrorHandler previous = XSetErrorHandler(on_x_error);
  // On a second call the handler found is on_x_error itself; storing it would make it call itself
  // without end.
  if (previous != on_x_error) previous_error_handler = previous;
#endif
}

bool window_manager_does_fullscreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version first and fails the query if it is not filled in.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return true;
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
  if (info.subsystem == SDL_SYSWM_X11) return x11_manager_does_fullscreen(info.info.x11.display);
#endif
  // Wayland compositors and the other systems always take a window fullscreen themselves.
  return true;
}

}  // namespace vemla::frontends::sdl
