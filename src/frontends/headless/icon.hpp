// The program's icon: the logo's large shape, red on the board's grey, as a square PNG.
#pragma once

#include <filesystem>
#include <string>

namespace vemla::frontends {
class KeptFile;
}

namespace vemla::frontends::headless {

inline constexpr int kSmallestIcon = 16;  // the smallest of the desktops' icon sizes
inline constexpr int kLargestIcon = 512;  // the web app manifest asks for 512

// Writes a size x size icon; returns "" or a message naming the file and the reason. Never over
// kept.
std::string write_icon(const std::filesystem::path& path, int size, const KeptFile* kept = nullptr);

}  // namespace vemla::frontends::headless
