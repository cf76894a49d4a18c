#include "frontends/sdl/event_wait.hpp"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#define VEMLA_OWN_WAIT 1
#endif

namespace vemla::frontends::sdl {

#ifdef VEMLA_OWN_WAIT

struct EventWait::Connection {
  Display* display = nullptr;
};

EventWait::EventWait() {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_out_ = ends[0];
    wake_in_ = ends[1];
  }
}

EventWait::~EventWait() {
  if (wake_in_ >= 0) ::close(wake_in_);
  if (wake_out_ >= 0) ::close(wake_out_);
}

void EventWait::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (wake_out_ < 0 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return;
  }
  x11_ = std::make_unique<Connection>();
  x11_->display = info.info.x11.display;
}

bool EventWait::ready() {
  // Events may wait in Xlib's queue (read with a reply) where the connection shows nothing more.
  return !x11_ || XEventsQueued(x11_->display, QueuedAfterReading) > 0;
}

bool EventWait::sleep() {
  if (!x11_) return SDL_WaitEvent(nullptr) != 0;
  Display* display = x11_->display;
  // What SDL asked of the server goes before the sleep, as SDL's own wait sends it.
  XFlush(display);
  while (XEventsQueued(display, QueuedAfterReading) == 0) {
    std::array<pollfd, 2> fds{{{ConnectionNumber(display), POLLIN, 0}, {wake_out_, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents != 0) {
      std::array<char, 64> bytes{};
      while (::read(wake_out_, bytes.data(), bytes.size()) > 0) {
      }
      break;
    }
    // A connection in error is Xlib's to report (its handler ends the program) when SDL reads it.
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      SDL_PumpEvents();
      return false;
    }
  }
  SDL_PumpEvents();
  return true;
}

void EventWait::wake() {
  if (wake_in_ < 0) return;
  const char byte = 0;
  // A full pipe already wakes the sleep.
  [[maybe_unused]] const ssize_t written = ::write(wake_in_, &byte, 1);
}

#else

struct EventWait::Connection {};

EventWait::EventWait() = default;
EventWait::~EventWait() = default;
void EventWait::watch(SDL_Window* /*window*/) {}
bool EventWait::ready() { return true; }
bool EventWait::sleep() { return SDL_WaitEvent(nullptr) != 0; }
void EventWait::wake() {}

#endif

}  // namespace vemla::frontends::sdl
