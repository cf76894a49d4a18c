/*
 * Holds the letters a session's end would lose, writes them to the recovery file when asked, and
 * removes that file once the player has decided. Where the signals have a thread of their own, it
 * shares these fields with the game's thread, so each method here takes the mutex before touching
 * them.
 */
#include "frontends/sdl/session_end.hpp"

#include <iostream>
#include <utility>

#include "frontends/shared/recovery_file.hpp"
#include "frontends/shared/run_messages.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends::sdl {

void SessionEnd::window_opened(std::function<void()> ask_to_close) {
  const std::lock_guard lock(mutex_);
  ask_to_close_ = std::move(ask_to_close);
}

bool SessionEnd::ask_to_close() {
  // The callback is copied under the lock and called after its release, so it does not run with
  // the mutex held by this call.
  std::function<void()> ask;
  {
    const std::lock_guard lock(mutex_);
    ask = ask_to_close_;
  }
  if (!ask) return false;
  ask();
  return true;
}

void SessionEnd::note(const std::optional<puzzle::Board>& at_stake) {
  const std::lock_guard lock(mutex_);
  at_stake_ = at_stake;
}

void SessionEnd::continued(std::string bytes) {
  const std::lock_guard lock(mutex_);
  kept_bytes_ = std::move(bytes);
}

// Standard error only, never a box: no one may be there to close it, and the end may be near.
void SessionEnd::keep_letters() {
  const std::lock_guard lock(mutex_);
  if (!at_stake_) return;
  if (kept_board_ && kept_board_->letters == at_stake_->letters &&
      kept_board_->current_cell == at_stake_->current_cell) {
    return;
  }
  Result<std::string> kept = frontends::keep_letters(folder_, *at_stake_);
  if (!kept) {
    std::cerr << "vemla: " << letters_not_kept_line(kRecoveryFileName, kept.reason()) << std::endl;
    return;
  }
  // Recorded only after a successful write, so that a failed one is tried again at the next call,
  // even for unchanged letters.
  kept_board_ = at_stake_;
  kept_bytes_ = std::move(kept).value();
  std::cerr << "vemla: " << letters_kept_line(kRecoveryFileName) << std::endl;
}

void SessionEnd::settle() {
  const std::lock_guard lock(mutex_);
  at_stake_.reset();
  if (!kept_bytes_) return;
  if (const Result<bool> dropped = drop_kept_letters(folder_, *kept_bytes_); !dropped) {
    std::cerr << "vemla: " << kRecoveryFileName << " was not removed: " << dropped.reason()
              << std::endl;
  }
  // Forgotten even where the removal failed, so it is not tried twice; the same letters, noted
  // anew, would be written afresh.
  kept_bytes_.reset();
  kept_board_.reset();
}

}  // namespace vemla::frontends::sdl
