#include "app/game.hpp"
#include "save/progress_file.hpp"

namespace vemla::app {

platform::Files::Claim claim_progress_file(platform::Files& files, std::string_view name) {
  return files.claim(name, {save::kLargestProgressFile, [](std::string_view bytes) {
                              return save::is_progress_file_start(bytes);
                            }});
}

std::optional<std::string> newest_spare(const platform::Files& files) {
  return save::newest_spare(files.names(), save::kProgressFileName);
}

}  // namespace vemla::app
