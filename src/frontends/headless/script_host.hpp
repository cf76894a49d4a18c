// The headless keyboard: hands the game the keys of a script, and films the screen as it asks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "frontends/shared/key_script.hpp"
#include "frontends/shared/output_file.hpp"
#include "frontends/shared/result.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::headless {

class ScriptHost : public platform::Host {
 public:
  // With a frames folder, each key handed over is preceded by a frame of the screen, and the run
  // ends with one more; no frame is written over kept. The script outlives the host.
  ScriptHost(const KeyScript& keys, bool num_lock, std::optional<std::filesystem::path> frames,
             const KeptFile* kept = nullptr);
  // The game the script's pointer inputs are read against; without one they type nothing.
  void follow(const app::Game& game) { game_ = &game; }

  void present(const platform::Display& screen, std::span<const platform::PixelRect>) override {
    screen_ = &screen;
  }
  std::optional<platform::HostKey> next_key(bool wait) override;
  void ended(const platform::RunResult& result) override;
  bool num_lock_at_start() const override { return num_lock_; }

  // Keys of the script: a pointer input counts as one, whatever keys it stood for.
  std::size_t keys_used() const { return next_key_ + next_pointer_; }
  std::size_t keys_total() const { return script_.keys.size() + script_.pointers.size(); }
  // How the run ended; nullopt until it has.
  const std::optional<platform::RunResult>& result() const { return result_; }
  // Every frame written, or why one could not be; the run was stopped there.
  const Result<>& film() const { return film_; }

 private:
  Result<> write_frame();
  // The next key of the script, a pointer input's keys read against the game as it stands.
  std::optional<platform::HostKey> take_key();

  const KeyScript& script_;
  std::size_t next_key_ = 0;
  std::size_t next_pointer_ = 0;
  PointerKeys pointed_;  // the keys of the pointer input taken last
  std::size_t next_pointed_ = 0;
  const app::Game* game_ = nullptr;
  bool num_lock_;
  std::optional<std::filesystem::path> frames_;
  const KeptFile* kept_;
  std::size_t frames_written_ = 0;
  Result<> film_;
  const platform::Display* screen_ = nullptr;  // the screen as last presented
  std::optional<platform::RunResult> result_;
};

}  // namespace vemla::frontends::headless
