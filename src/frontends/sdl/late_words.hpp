// Words for the player that come from another thread (the desktop's opener, once it ended): kept
// until the window next looks for a key, which an SDL event of their own wakes (and the window's
// own wait, which SDL's events do not end), and shown then.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace vemla::frontends::sdl {

// SDL's mutex, not std::mutex: the Windows compiler's win32 thread model has none.
class LateWords {
 public:
  LateWords() : mutex_(SDL_CreateMutex()) {}
  ~LateWords() { SDL_DestroyMutex(mutex_); }
  LateWords(const LateWords&) = delete;
  LateWords& operator=(const LateWords&) = delete;

  // Once SDL's video is up; words kept before then wake no one, and are found at the next look.
  // wake ends the window's own wait, from the thread that adds.
  void wake_with_sdl(std::function<void()> wake);
  // From any thread: the line is kept, and the window's wait woken. Nothing after close().
  void add(std::string line);
  // On the window's thread: the lines kept so far, taken.
  [[nodiscard]] std::vector<std::string> take();
  // Before SDL goes: a thread that ends later sends nothing into it.
  void close();

 private:
  SDL_mutex* mutex_;
  std::vector<std::string> lines_;
  Uint32 event_ = 0;
  std::function<void()> wake_;
  bool open_ = true;
};

}  // namespace vemla::frontends::sdl
