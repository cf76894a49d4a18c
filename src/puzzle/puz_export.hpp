// The crossword as an Across Lite .puz file, for playing it in other crossword programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vemla::puzzle {

inline constexpr std::string_view kPuzTitle = "The KESTRAVON Crossword VOL I - 8";
inline constexpr std::string_view kPuzAuthor = "Ambrelquist";
inline constexpr std::string_view kPuzCopyright = "(c) 1995 Ambrelquist";

// The whole file: header with its checksums, solution and blank grids, strings and clues.
std::vector<std::uint8_t> build_puz_file();

// Writes build_puz_file() to path. Returns "" on success, else a message naming the file.
std::string write_puz_file(const std::filesystem::path& path);

}  // namespace vemla::puzzle
