// The headless keyboard: hands the game the keys of a script, and films the screen as it asks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::headless {

class ScriptHost : public platform::Host {
 public:
  // With a frames folder, each key handed over is preceded by a frame of the screen.
  ScriptHost(std::vector<platform::HostKey> keys, bool num_lock,
             std::optional<std::filesystem::path> frames);

  std::optional<platform::HostKey> next_key(const platform::Display& screen, bool wait) override;
  bool num_lock_at_start() const override { return num_lock_; }

  std::size_t keys_used() const { return next_; }
  std::size_t keys_total() const { return keys_.size(); }
  // The closing frame after the run; returns an error message or "".
  std::string write_last_frame(const platform::Display& screen);
  // Set when a frame could not be written; the run was stopped there.
  const std::string& frame_error() const { return frame_error_; }

 private:
  std::string write_frame(const platform::Display& screen);

  std::vector<platform::HostKey> keys_;
  std::size_t next_ = 0;
  bool num_lock_;
  std::optional<std::filesystem::path> frames_;
  std::size_t frames_written_ = 0;
  std::string frame_error_;
};

// The screen as the binary PGM or the PNG of the --frame and --png options.
std::string write_screen_pgm(const std::filesystem::path& path, const platform::Display& screen);
std::string write_screen_png(const std::filesystem::path& path, const platform::Display& screen);

}  // namespace vemla::frontends::headless
