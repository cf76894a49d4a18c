// The puzzle as an Across Lite .puz file, the binary form most crossword apps open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vemla::puzzle {

std::vector<std::uint8_t> build_puz_file();
// Returns "" on success, else a message naming the file and the reason.
std::string write_puz_file(const std::filesystem::path& path);

}  // namespace vemla::puzzle
