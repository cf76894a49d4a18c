/*
 * Feeds a game the keys of a script, merging its plain keys and pointer inputs by position, and
 * writes numbered pictures of the screen on the way. next_key draws on take_key, which turns a
 * pointer input into keys only when its turn comes, so it is read against the game as the earlier
 * keys left it. A failed frame ends the run, and film_ keeps the reason.
 */
#include "frontends/headless/script_host.hpp"

#include <algorithm>

#include "frontends/shared/screenshot.hpp"

namespace vemla::frontends::headless {

ScriptHost::ScriptHost(const KeyScript& keys, bool num_lock,
                       std::optional<std::filesystem::path> frames, const KeptFile* kept)
    : script_(keys), num_lock_(num_lock), frames_(std::move(frames)), kept_(kept) {}

std::optional<platform::HostKey> ScriptHost::take_key() {
  // A loop, because a pointer input may stand for no keys at all; the script then moves on to what
  // follows.
  while (next_pointed_ == pointed_.size()) {
    const bool pointer_now = next_pointer_ < script_.pointers.size() &&
                             script_.pointers[next_pointer_].before_key == next_key_;
    if (!pointer_now) {
      if (next_key_ == script_.keys.size()) return std::nullopt;
      return script_.keys[next_key_++];
    }
    pointed_ =
        keys_for(game_ ? view_of(*game_) : GameView{}, script_.pointers[next_pointer_++].pointer);
    next_pointed_ = 0;
  }
  return pointed_[next_pointed_++];
}

std::optional<platform::HostKey> ScriptHost::next_key(bool wait) {
  const std::optional<platform::HostKey> key = take_key();
  if (!key) {
    if (wait) return platform::HostKey::no_more_keys();
    return std::nullopt;
  }
  if (frames_) {
    film_ = write_frame();
    // Without its frame the film would be wrong from here on: stop the run.
    if (!film_) return platform::HostKey::no_more_keys();
  }
  return key;
}

void ScriptHost::ended(const platform::RunResult& result) {
  result_ = result;
  if (frames_ && film_) film_ = write_frame();
}

Result<> ScriptHost::write_frame() {
  if (screen_ == nullptr) return {};
  std::string name = std::to_string(frames_written_++) + ".pgm";
  // "7.pgm" has 5 characters, so 3 zeros go in front. From 10000.pgm on, the min makes the count
  // 0, where a longer name would wrap the unsigned subtraction.
  name.insert(0, 8 - std::min<std::size_t>(8, name.size()), '0');  // 0000.pgm, 0001.pgm, ...
  return write_screen_pgm(*frames_ / name, *screen_, kept_);
}

}  // namespace vemla::frontends::headless
