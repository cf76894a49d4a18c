#include <string>
#include <utility>
#include <vector>

#include "app/game.hpp"
#include "save/progress_file.hpp"

namespace vemla::app {

platform::Files::Claim claim_progress_file(platform::Files& files, std::string_view name,
                                           std::span<const std::string_view> beside) {
  return files.claim(
      name, {save::kLargestProgressFile,
             [](std::string_view bytes) { return save::is_progress_file_start(bytes); }, beside});
}

std::optional<std::string> newest_spare(const platform::Files& files) {
  // Only the player's own plain files: a spare that another user put in a folder others may
  // write in is no game this player saved, and the save could not go over it.
  std::vector<std::string> spares;
  for (std::string& name : files.names()) {
    if (!save::is_spare_name(name, save::kProgressFileName)) continue;
    const platform::os::Place place = files.look_up(name);
    if (place.file && !place.not_a_file && !place.failure && !place.others_file) {
      spares.push_back(std::move(name));
    }
  }
  return save::newest_spare(spares, save::kProgressFileName);
}

}  // namespace vemla::app
