// A front end's output file (a picture, the state), written whole, with the system's reason when
// it cannot be, and never over the progress file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "frontends/shared/result.hpp"
#include "platform/os_file.hpp"

namespace vemla::frontends {

// The file that no output is written over, found again at each output from its folder (opened
// once) and its name: the progress file, which a save may have replaced since.
class KeptFile {
 public:
  KeptFile(platform::os::Folder folder, std::string name)
      : folder_(std::move(folder)), name_(std::move(name)) {}
  // The kept file as it is now.
  platform::os::Place place() const { return platform::os::find_place(folder_, name_); }

 private:
  platform::os::Folder folder_;
  std::string name_;
};

// Fails with "cannot write "PATH": REASON" ("... "/dev/full": No space left on device"). A path
// that leads to the kept file, by any spelling, link or hard link, or would make it, is refused:
// "will not write "PATH": it is the progress file".
Result<> write_output_file(const std::filesystem::path& path, std::string_view bytes,
                           const KeptFile* kept = nullptr);

}  // namespace vemla::frontends
