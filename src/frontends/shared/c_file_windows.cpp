#include <string>

#include "frontends/shared/c_file.hpp"

namespace vemla::frontends {

// The narrow fopen would read the name in the ANSI code page; the wide one takes any name.
std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(path.c_str(), wide_mode.c_str());
}

// Windows has few links and no way to empty a file opened by _wfopen afterwards: the kept file
// is told by the check before the open (output_file.cpp).
std::FILE* open_c_file_for_writing(const std::filesystem::path& path,
                                   const std::optional<platform::os::FileIdentity>& /*kept*/,
                                   bool& refused) {
  refused = false;
  return open_c_file(path, "wb");
}

}  // namespace vemla::frontends
