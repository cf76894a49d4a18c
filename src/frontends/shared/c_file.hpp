// A C stream on a path, for libraries that write through one (libpng).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/os_file.hpp"

namespace vemla::frontends {

// std::fopen with a path of any characters: mode is "rb" or "wb"; null with errno set on failure.
std::FILE* open_c_file(const std::filesystem::path& path, const char* mode);

// A new file for writing ("wb"), made only where nothing has the name yet, not even a link: null
// with errno EEXIST when something has it, so that nothing is ever written over.
std::FILE* create_c_file(const std::filesystem::path& path);

// Why open_c_file_for_writing would not open a file.
enum class Refusal : std::uint8_t {
  none,
  kept_file,     // it is the kept file
  foreign_link,  // a link that another user made in a folder others may write in
};

// As open_c_file(path, "wb"), but the file opened is emptied only once it is known not to be the
// kept one: null, with refused set, when it is (where the system tells an open file's identity).
// A link that another user made in a folder others may write in (a sticky one, as /tmp) is never
// followed, whatever the kernel's fs.protected_symlinks says: null, refused foreign_link.
std::FILE* open_c_file_for_writing(const std::filesystem::path& path,
                                   const std::optional<platform::os::FileIdentity>& kept,
                                   Refusal& refused);

}  // namespace vemla::frontends
