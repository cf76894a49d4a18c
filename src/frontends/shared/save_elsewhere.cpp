#include "frontends/shared/save_elsewhere.hpp"

#include <ctime>
#include <string>

#include "app/game.hpp"
#include "platform/files.hpp"
#include "platform/utf8_path.hpp"
#include "save/progress_file.hpp"

namespace vemla::frontends {

namespace {

// The system's reason, or a word for a failure that came without one.
Failed not_saved(const platform::Files& files) {
  const std::string& reason = files.system_reason();
  return {reason.empty() ? "the save failed" : reason};
}

}  // namespace

Result<std::filesystem::path> save_elsewhere(const std::filesystem::path& folder,
                                             const puzzle::Board& board) {
  platform::Files files(folder);
  files.arm_error_trap();
  // A game playing there may save over what goes under its name: this one then goes beside it.
  const platform::Files::Claim claim = app::claim_progress_file(files);
  std::string name(save::kProgressFileName);
  const platform::os::Place there = files.look_up(name);
  const bool held_elsewhere = claim.lock == platform::os::FileLock::State::busy ||
                              claim.lock == platform::os::FileLock::State::foreign;
  if (!held_elsewhere && !there.file && !there.failure) {
    if (save::write_progress(files, name, board, true) == platform::ErrorCode::none) {
      return folder / platform::path_from_utf8(name);
    }
    const std::optional<platform::os::Failure>& why = files.last_failure();
    if (!why || why->kind != platform::os::Failure::Kind::name_taken) return not_saved(files);
  }
  // A game there, or one playing there: this one goes beside it, under a name nothing has yet.
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);  // the game's thread: the shared result is safe
  const std::tm when = local != nullptr ? *local : std::tm{};
  for (int n = 1; n <= app::kMostSpareNames; ++n) {
    name = save::spare_name(save::kProgressFileName, when, n);
    if (save::write_progress(files, name, board, true) == platform::ErrorCode::none) {
      return folder / platform::path_from_utf8(name);
    }
    const std::optional<platform::os::Failure>& why = files.last_failure();
    if (!why || why->kind != platform::os::Failure::Kind::name_taken) break;
  }
  return not_saved(files);
}

}  // namespace vemla::frontends
