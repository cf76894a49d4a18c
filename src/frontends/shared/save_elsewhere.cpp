#include "frontends/shared/save_elsewhere.hpp"

#include <ctime>
#include <string>

#include "app/game.hpp"
#include "platform/files.hpp"
#include "platform/utf8_path.hpp"
#include "save/progress_file.hpp"

namespace vemla::frontends {

SavedElsewhere save_elsewhere(const std::filesystem::path& folder, const puzzle::Board& board) {
  platform::Files files(folder);
  files.arm_error_trap();
  // A game playing there may save over what goes under its name: this one then goes beside it.
  const platform::Files::Claim claim = files.claim(app::kProgressFileName);
  std::string name(app::kProgressFileName);
  if (claim.lock == platform::os::FileLock::State::busy || files.exists(name)) {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);  // the game's thread: the shared result is safe
    name = save::spare_name(files, name, local != nullptr ? *local : std::tm{});
  }
  if (save::write_progress(files, name, board) != platform::ErrorCode::none) {
    return {std::nullopt, files.system_reason()};
  }
  return {folder / platform::path_from_utf8(name), ""};
}

}  // namespace vemla::frontends
