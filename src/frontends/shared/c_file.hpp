// A C stream on a path, for libraries that write through one (libpng).
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/os_file.hpp"

namespace vemla::frontends {

// std::fopen with a path of any characters: mode is "rb" or "wb"; null with errno set on failure.
std::FILE* open_c_file(const std::filesystem::path& path, const char* mode);

// As open_c_file(path, "wb"), but the file opened is emptied only once it is known not to be the
// kept one: null, with refused set, when it is (where the system tells an open file's identity).
std::FILE* open_c_file_for_writing(const std::filesystem::path& path,
                                   const std::optional<platform::os::FileIdentity>& kept,
                                   bool& refused);

}  // namespace vemla::frontends
