// The program's icon: the logo's large shape, red on the board's grey, as a square PNG.
#pragma once

#include <filesystem>

#include "frontends/shared/result.hpp"

namespace vemla::frontends {
class KeptFile;
}

namespace vemla::frontends::headless {

inline constexpr int kSmallestIcon = 16;  // the smallest of the desktops' icon sizes
inline constexpr int kLargestIcon = 512;  // the web app manifest asks for 512

// Writes a size x size icon; a failure names the file and the reason. Never over kept.
Result<> write_icon(const std::filesystem::path& path, int size, const KeptFile* kept = nullptr);

}  // namespace vemla::frontends::headless
