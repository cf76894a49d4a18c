#include "frontends/sdl/event_wait.hpp"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <vector>
#define VEMLA_OWN_WAIT 1
#endif

namespace vemla::frontends::sdl {

#ifdef VEMLA_OWN_WAIT

struct EventWait::Connection {
  Display* display = nullptr;
  Atom user_time = None;  // the property SDL sets on the window at each key press
};

namespace {

// Events that can wait in Xlib's queue until SDL reads something else: a key's release (the game
// takes presses; SDL's state of the keys is brought up to date, in order, before the next event
// is handled) and the server's notice that SDL set the window's user time, which SDL does at
// every key press and takes no action on. Pumping SDL for them cost more than the key's picture.
struct Look {
  int left;  // queued events not looked at yet
  Atom user_time;
  bool for_sdl = false;
};

Bool look_at(Display* /*display*/, XEvent* event, XPointer arg) {
  Look& look = *reinterpret_cast<Look*>(arg);
  const bool can_wait = event->type == KeyRelease ||
                        (event->type == PropertyNotify && event->xproperty.atom == look.user_time);
  if (!can_wait) look.for_sdl = true;
  // Stopping at the last one queued at the latest: the peek never reads the connection.
  return static_cast<Bool>(look.for_sdl || --look.left == 0);
}

// Whether Xlib's queue holds an event SDL should handle now; reads nothing.
bool queued_for_sdl(Display* display, Atom user_time) {
  const int queued = XEventsQueued(display, QueuedAlready);
  if (queued == 0) return false;
  Look look{queued, user_time};
  XEvent event;
  XPeekIfEvent(display, &event, look_at, reinterpret_cast<XPointer>(&look));
  return look.for_sdl;
}

// The events that can wait, taken out of Xlib's queue while the window sleeps (Xlib reads the
// connection again only once its queue is empty) and put back, first and in order, before SDL
// reads what came after them.
class Held {
 public:
  explicit Held(Display* display) : display_(display) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    for (auto event = events_.rbegin(); event != events_.rend(); ++event) {
      XPutBackEvent(display_, &*event);
    }
  }
  // Takes every queued event; false when there are already so many that SDL had better read them.
  bool take() {
    while (XEventsQueued(display_, QueuedAlready) > 0) {
      XNextEvent(display_, &events_.emplace_back());
    }
    return events_.size() < kMost;
  }

 private:
  static constexpr std::size_t kMost = 256;
  Display* display_;
  std::vector<XEvent> events_;
};

}  // namespace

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
  x11_->user_time = XInternAtom(x11_->display, "_NET_WM_USER_TIME", True);
}

bool EventWait::ready() {
  if (!x11_) return true;
  // What came since the last read waits on the connection, which a poll that does not sleep
  // sees without the two reads that asking Xlib would cost.
  Display* display = x11_->display;
  if (queued_for_sdl(display, x11_->user_time)) return true;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return ::poll(&connection, 1, 0) > 0;
}

bool EventWait::sleep() {
  if (!x11_) return SDL_WaitEvent(nullptr) != 0;
  Display* display = x11_->display;
  bool woken = true;
  {
    Held held(display);
    for (;;) {
      // What SDL asked of the server goes before the sleep, as SDL's own wait sends it; with an
      // empty queue Xlib also reads the connection, so this finds what came meanwhile.
      XEventsQueued(display, QueuedAfterFlush);
      if (queued_for_sdl(display, x11_->user_time) || !held.take()) break;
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
      // A connection in error is Xlib's to report (its handler ends the program) when SDL reads
      // it.
      if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        woken = false;
        break;
      }
    }
  }
  SDL_PumpEvents();
  return woken;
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
