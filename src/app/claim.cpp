#include "app/game.hpp"
#include "save/progress_file.hpp"

namespace vemla::app {

platform::Files::Claim claim_progress_file(platform::Files& files) {
  return files.claim(kProgressFileName, {save::kLargestProgressFile, [](std::string_view bytes) {
                                           return save::is_progress_file_start(bytes);
                                         }});
}

}  // namespace vemla::app
