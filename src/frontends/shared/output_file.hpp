// A front end's output file (a picture, the state), written whole, with the system's reason when
// it cannot be.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vemla::frontends {

// Returns "" on success, else "cannot write PATH: REASON" ("... /dev/full: No space left on
// device").
std::string write_output_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vemla::frontends
