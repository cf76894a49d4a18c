// The headless keyboard: hands the game the keys of a script, and films the screen as it asks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontends/shared/output_file.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::headless {

class ScriptHost : public platform::Host {
 public:
  // With a frames folder, each key handed over is preceded by a frame of the screen, and the run
  // ends with one more.
  // No frame is written over kept.
  ScriptHost(std::vector<platform::HostKey> keys, bool num_lock,
             std::optional<std::filesystem::path> frames, const KeptFile* kept = nullptr);

  void present(const platform::Display& screen, std::span<const platform::PixelRect>) override {
    screen_ = &screen;
  }
  std::optional<platform::HostKey> next_key(bool wait) override;
  void ended(const platform::RunResult& result) override;
  bool num_lock_at_start() const override { return num_lock_; }

  std::size_t keys_used() const { return next_; }
  std::size_t keys_total() const { return keys_.size(); }
  // How the run ended; nullopt until it has.
  const std::optional<platform::RunResult>& result() const { return result_; }
  // Set when a frame could not be written; the run was stopped there.
  const std::string& frame_error() const { return frame_error_; }

 private:
  std::string write_frame();

  std::vector<platform::HostKey> keys_;
  std::size_t next_ = 0;
  bool num_lock_;
  std::optional<std::filesystem::path> frames_;
  const KeptFile* kept_;
  std::size_t frames_written_ = 0;
  std::string frame_error_;
  const platform::Display* screen_ = nullptr;  // the screen as last presented
  std::optional<platform::RunResult> result_;
};

}  // namespace vemla::frontends::headless
