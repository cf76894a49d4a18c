// Writing an export to the file the player named.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vemla::frontends::exports {

// Writes bytes to path. Returns "" on success, else a message naming the file. A path that is the
// progress file (or would become it) is refused: an export never changes the player's game.
std::string write_export_file(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes,
                              const std::filesystem::path& progress_file);

}  // namespace vemla::frontends::exports
