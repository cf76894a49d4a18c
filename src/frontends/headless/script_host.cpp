#include "frontends/headless/script_host.hpp"

#include <algorithm>

#include "frontends/shared/screenshot.hpp"

namespace vemla::frontends::headless {

ScriptHost::ScriptHost(const std::vector<Input>& keys, bool num_lock,
                       std::optional<std::filesystem::path> frames)
    : keys_total_(keys.size()), num_lock_(num_lock), frames_(std::move(frames)) {
  for (const Input& key : keys) keys_.push(key);
}

std::optional<platform::HostKey> ScriptHost::next_key(bool wait) {
  const std::optional<platform::HostKey> key = keys_.next(game_ ? view_of(*game_) : GameView{});
  if (!key) {
    if (wait) return platform::HostKey::no_more_keys();
    return std::nullopt;
  }
  if (frames_) {
    frame_error_ = write_frame();
    // Without its frame the film would be wrong from here on: stop the run.
    if (!frame_error_.empty()) return platform::HostKey::no_more_keys();
  }
  return key;
}

void ScriptHost::ended(const platform::RunResult& result) {
  result_ = result;
  if (frames_ && frame_error_.empty()) frame_error_ = write_frame();
}

std::string ScriptHost::write_frame() {
  if (screen_ == nullptr) return "";
  std::string name = std::to_string(frames_written_++) + ".pgm";
  name.insert(0, 8 - std::min<std::size_t>(8, name.size()), '0');  // 0000.pgm, 0001.pgm, ...
  return write_screen_pgm(*frames_ / name, *screen_);
}

}  // namespace vemla::frontends::headless
