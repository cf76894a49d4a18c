// The host the game has in the window: the window itself, watched for letters a session's end would
// lose, with the kept game of an earlier session offered before the title and a failed save
// offered to the player's data folder before the farewell.
#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "app/game.hpp"
#include "frontends/sdl/session_end.hpp"
#include "frontends/sdl/window_host.hpp"
#include "frontends/shared/unsaved_letters.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::sdl {

class SessionHost : public platform::Host {
 public:
  SessionHost(WindowHost& window, SessionEnd& session, std::filesystem::path folder)
      : window_(window), session_(session), folder_(std::move(folder)) {}

  // Before the run, once the window is open: offers a kept game (continued, or dropped), and
  // watches the game from then on.
  void start(app::Game& game);

  void present(const platform::Display& screen,
               std::span<const platform::PixelRect> changed) override {
    window_.present(screen, changed);
  }
  std::optional<platform::HostKey> next_key(bool wait) override;
  void ended(const platform::RunResult& result) override;
  bool num_lock_at_start() const override { return window_.num_lock_at_start(); }

 private:
  // The reason in a box, and the data folder offered; true when the letters were saved there or
  // the player left them, false when they are still only on the screen.
  bool offer_data_folder(const platform::RunResult::SaveFailure& failure);

  WindowHost& window_;
  SessionEnd& session_;
  std::filesystem::path folder_;
  const app::Game* game_ = nullptr;
  UnsavedLetters unsaved_;
};

}  // namespace vemla::frontends::sdl
