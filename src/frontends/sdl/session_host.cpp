/*
 * Stands between the game and the window: before the run it offers a kept game, during it each
 * request for a key first records the unsaved letters, and at the end it decides whether the
 * letters count as settled. start must come first, since both the noting and the offer to save
 * elsewhere need the game pointer it sets.
 */
#include "frontends/sdl/session_host.hpp"

#include <system_error>

#include "frontends/shared/data_folder.hpp"
#include "frontends/shared/recovery_file.hpp"
#include "frontends/shared/run_messages.hpp"
#include "frontends/shared/save_elsewhere.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends::sdl {

void SessionHost::start(app::Game& game) {
  if (const std::optional<KeptGame> kept = find_kept_game(folder_)) {
    const std::string question =
        kept_game_question(kRecoveryFileName, save::kProgressFileName, kept->kept);
    if (window_.ask(question, "Continue it", "Drop it")) {
      game.offer_instead(kept->progress);
      // The session needs these bytes to remove the kept file later, when the letters are settled.
      session_.continued(kept->bytes);
    } else if (const Result<bool> dropped = drop_kept_letters(folder_, kept->bytes); !dropped) {
      window_.tell(std::string(kRecoveryFileName) + " was not removed: " + dropped.reason());
    }
  }
  game_ = &game;
}

std::optional<platform::HostKey> SessionHost::next_key(bool wait) {
  if (game_ != nullptr) {
    unsaved_.note(*game_);
    session_.note(unsaved_.at_stake());
  }
  return window_.next_key(wait);
}

void SessionHost::ended(const platform::RunResult& result) {
  // Only the player's own answer settles the letters; a close request (a second SIGTERM, the
  // window closed at the question) leaves what was kept for the next start.
  bool settled = result.ended && !result.closed;
  // A failed save takes over the decision: on false nothing is settled, and what was kept stays.
  if (result.save_failure) settled = offer_data_folder(*result.save_failure);
  if (settled) session_.settle();
  window_.ended(result);
}

bool SessionHost::offer_data_folder(const platform::RunResult::SaveFailure& failure) {
  if (game_ == nullptr) return false;
  const Result<std::filesystem::path> data = data_folder();
  std::error_code error;
  // equivalent gives false for a data folder that does not exist yet, so that one is still
  // offered; the game's own folder is no other place to save.
  if (!data || std::filesystem::equivalent(*data, folder_, error)) {
    window_.tell(save_failure_line(failure) + (data ? "" : "; " + data.reason()));
    return false;
  }
  const std::string folder = platform::utf8_string(*data);
  if (!window_.ask(save_elsewhere_question(failure, folder), "Save it there", "Leave it")) {
    // Leaving the letters is a decision too: true makes ended settle them, which drops this run's
    // kept file.
    return true;
  }
  const Result<std::filesystem::path> made = make_data_folder();
  if (!made) {
    window_.tell(not_saved_elsewhere_line(folder, made.reason()));
    return false;
  }
  const Result<std::filesystem::path> saved = save_elsewhere(*made, game_->board());
  if (!saved) {
    window_.tell(not_saved_elsewhere_line(folder, saved.reason()));
    return false;
  }
  const bool beside_another =
      saved->filename() != platform::path_from_utf8(save::kProgressFileName);
  window_.tell(saved_elsewhere_line(platform::utf8_string(*saved), folder, beside_another));
  return true;
}

}  // namespace vemla::frontends::sdl
