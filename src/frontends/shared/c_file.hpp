// A C stream on a path, for libraries that write through one (libpng).
#pragma once

#include <cstdio>
#include <filesystem>

namespace vemla::frontends {

// std::fopen with a path of any characters: mode is "rb" or "wb"; null with errno set on failure.
std::FILE* open_c_file(const std::filesystem::path& path, const char* mode);

}  // namespace vemla::frontends
