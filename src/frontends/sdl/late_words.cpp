/*
 * Passes lines from other threads to the window's thread through one list under a mutex. add
 * stores a line before it wakes the window, so the woken thread finds it; take empties the list,
 * and after close add drops what it is given.
 */
#include "frontends/sdl/late_words.hpp"

#include <utility>

namespace vemla::frontends::sdl {

namespace {

class Locked {
 public:
  explicit Locked(SDL_mutex* mutex) : mutex_(mutex) { SDL_LockMutex(mutex_); }
  ~Locked() { SDL_UnlockMutex(mutex_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SDL_mutex* mutex_;
};

}  // namespace

void LateWords::wake_with_sdl(std::function<void()> wake) {
  const Locked lock(mutex_);
  if (event_ != 0 || !open_) return;
  const Uint32 event = SDL_RegisterEvents(1);
  // SDL returns -1 when it has no event numbers left; event_ then stays 0, and lines are kept
  // without a wake-up.
  if (event != static_cast<Uint32>(-1)) event_ = event;
  wake_ = std::move(wake);
}

void LateWords::add(std::string line) {
  const Locked lock(mutex_);
  if (!open_) return;
  lines_.push_back(std::move(line));
  if (event_ == 0) return;
  SDL_Event wake{};
  wake.type = event_;
  SDL_PushEvent(&wake);
  // Runs with the mutex held, so close() cannot clear the function during the call.
  if (wake_) wake_();
}

std::vector<std::string> LateWords::take() {
  const Locked lock(mutex_);
  return std::exchange(lines_, {});
}

void LateWords::close() {
  const Locked lock(mutex_);
  open_ = false;
  wake_ = nullptr;  // the window's wait goes with the window
}

}  // namespace vemla::frontends::sdl
