// How the window sleeps until the player does something. Under X11 it waits on the X connection
// itself, beside a pipe that wakes it from another thread, and has SDL read the connection only
// once something came: SDL's own wait reads the connection over and over for each event and, for
// every event it queues while it sleeps, sends itself a wake-up message through a second
// connection, which costs several times a key's picture. Nor is SDL woken for a key's release or
// the server's answer to SDL's own note of the key's time: those wait, in order, until something
// else comes. Other video drivers sleep in SDL's wait.
#pragma once

#include <SDL.h>

#include <memory>

namespace vemla::frontends::sdl {

class EventWait {
 public:
  EventWait();
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Once the window is made: its X connection is waited on, if it has one.
  void watch(SDL_Window* window);
  // Whether SDL may have something to read now; never sleeps (always true with SDL's own wait,
  // which then reads as before).
  bool ready();
  // Sleeps until SDL's queue may hold events, which it leaves there; false when the wait failed
  // (the display is gone).
  bool sleep();
  // From any thread, after an event was pushed into SDL's queue: a sleep ends.
  void wake();

 private:
  struct Connection;
  std::unique_ptr<Connection> x11_;  // none: SDL's own wait
  int wake_in_ = -1;                 // the pipe that wakes a sleep: its write end
  int wake_out_ = -1;                // and its read end
};

}  // namespace vemla::frontends::sdl
