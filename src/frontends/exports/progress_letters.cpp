#include "frontends/exports/progress_letters.hpp"

#include <optional>

#include "platform/files.hpp"
#include "save/progress_file.hpp"

namespace vemla::frontends::exports {

Letters read_progress_letters(const std::filesystem::path& folder) {
  platform::Files files(folder);
  // The game arms the trap before it reads the file, so a file it cannot read is no saved game
  // rather than the end of the program; an export must read it the same way.
  files.arm_error_trap();
  const std::optional<save::Progress> progress =
      save::read_progress(files, save::kProgressFileName);
  if (!progress) return Letters{};
  return progress->letters;
}

}  // namespace vemla::frontends::exports
