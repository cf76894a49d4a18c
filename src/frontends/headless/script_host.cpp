#include "frontends/headless/script_host.hpp"

#include <algorithm>

#include "platform/image.hpp"

namespace vemla::frontends::headless {

ScriptHost::ScriptHost(std::vector<platform::HostKey> keys, bool num_lock,
                       std::optional<std::filesystem::path> frames)
    : keys_(std::move(keys)), num_lock_(num_lock), frames_(std::move(frames)) {}

std::optional<platform::HostKey> ScriptHost::next_key(const platform::Display& screen, bool wait) {
  if (next_ == keys_.size()) {
    if (wait) throw platform::InputExhausted{};
    return std::nullopt;
  }
  if (frames_) {
    frame_error_ = write_frame(screen);
    // Without its frame the film would be wrong from here on: stop the run.
    if (!frame_error_.empty()) throw platform::InputExhausted{};
  }
  return keys_[next_++];
}

std::string ScriptHost::write_last_frame(const platform::Display& screen) {
  return frames_ ? write_frame(screen) : std::string();
}

std::string ScriptHost::write_frame(const platform::Display& screen) {
  std::string name = std::to_string(frames_written_++) + ".pgm";
  name.insert(0, 8 - std::min<std::size_t>(8, name.size()), '0');  // 0000.pgm, 0001.pgm, ...
  return write_screen_pgm(*frames_ / name, screen);
}

std::string write_screen_pgm(const std::filesystem::path& path, const platform::Display& screen) {
  return platform::write_pgm(path, screen.frame(), platform::kScreenWidth, screen.frame_height());
}

std::string write_screen_png(const std::filesystem::path& path, const platform::Display& screen) {
  return platform::write_png(path, screen.frame(), platform::kScreenWidth, screen.frame_height());
}

}  // namespace vemla::frontends::headless
