#include "frontends/headless/script_host.hpp"

#include <algorithm>

#include "frontends/shared/screenshot.hpp"

namespace vemla::frontends::headless {

ScriptHost::ScriptHost(std::vector<platform::HostKey> keys, bool num_lock,
                       std::optional<std::filesystem::path> frames, const KeptFile* kept)
    : keys_(std::move(keys)), num_lock_(num_lock), frames_(std::move(frames)), kept_(kept) {}

std::optional<platform::HostKey> ScriptHost::next_key(bool wait) {
  if (next_ == keys_.size()) {
    if (wait) return platform::HostKey::no_more_keys();
    return std::nullopt;
  }
  if (frames_) {
    frame_error_ = write_frame();
    // Without its frame the film would be wrong from here on: stop the run.
    if (!frame_error_.empty()) return platform::HostKey::no_more_keys();
  }
  return keys_[next_++];
}

void ScriptHost::ended(const platform::RunResult& result) {
  result_ = result;
  if (frames_ && frame_error_.empty()) frame_error_ = write_frame();
}

std::string ScriptHost::write_frame() {
  if (screen_ == nullptr) return "";
  std::string name = std::to_string(frames_written_++) + ".pgm";
  name.insert(0, 8 - std::min<std::size_t>(8, name.size()), '0');  // 0000.pgm, 0001.pgm, ...
  return write_screen_pgm(*frames_ / name, *screen_, kept_);
}

}  // namespace vemla::frontends::headless
