// A session that ends without the player: SIGTERM (a logout, then SIGKILL a second later), SIGHUP,
// the X server going away, or on Windows the end of the desktop session. The letters on the screen
// that are not saved are first kept in the recovery file beside the progress file; then a SIGTERM
// becomes a close request that a player still at the window can answer, and the others end the
// program. A second SIGTERM leaves at once, as SIGINT's close requests do.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "puzzle/board.hpp"

namespace vemla::frontends::sdl {

#ifdef _WIN32
// Windows hands the session's end to the game's own thread, so there is nothing to lock against
// (and the compiler's win32 thread model has no std::mutex).
struct NoLock {
  void lock() {}
  void unlock() {}
};
using SessionLock = NoLock;
#else
using SessionLock = std::mutex;  // the signals' thread and the game's
#endif

class SessionEnd {
 public:
  // One for the program, made before the window opens: SDL's own signal handling is then off.
  explicit SessionEnd(std::filesystem::path folder);
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // From now on SIGINT and SIGTERM are close requests, made with ask_to_close on the signals'
  // thread; before, they end the program at once.
  void window_opened(std::function<void()> ask_to_close);
  // On the game's thread, whenever it waits for a key: what a session's end would keep now.
  void note(const std::optional<puzzle::Board>& at_stake);
  // The run continues a kept game with these bytes: it is this run's to remove.
  void continued(std::string bytes);
  // The player's word decided the letters (saved, or left unsaved): nothing is at stake any more,
  // and the kept file of this run goes.
  void settle();

 private:
  struct System;
  friend struct System;
  // Keeps the letters at stake in the recovery file, once for each change; any thread.
  void keep_letters();
  // Hands the window a close request; false before the window is open.
  bool ask_to_close();

  std::filesystem::path folder_;
  SessionLock mutex_;
  std::optional<puzzle::Board> at_stake_;
  std::optional<puzzle::Board> kept_board_;  // the letters last kept
  std::optional<std::string> kept_bytes_;    // the recovery file as this run wrote or continued it
  std::function<void()> ask_to_close_;       // none until the window is open
  std::unique_ptr<System> system_;
};

}  // namespace vemla::frontends::sdl
