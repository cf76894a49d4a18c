// Writing an export to the file the player named.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "frontends/shared/result.hpp"

namespace vemla::frontends::exports {

// Writes bytes to path; a failure names the file. A path that is the progress file (or would
// become it) is refused: an export never changes the player's game.
Result<> write_export_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           const std::filesystem::path& progress_file);

}  // namespace vemla::frontends::exports
