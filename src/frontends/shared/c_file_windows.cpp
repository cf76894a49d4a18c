#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <string>

#include "frontends/shared/c_file.hpp"

namespace vemla::frontends {

// The narrow fopen would read the name in the ANSI code page; the wide one takes any name.
std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(path.c_str(), wide_mode.c_str());
}

std::FILE* create_c_file(const std::filesystem::path& path) {
  const int fd =
      ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = ::_fdopen(fd, "wb");
  if (file == nullptr) ::_close(fd);
  return file;
}

// Windows has few links and no way to empty a file opened by _wfopen afterwards: the kept file
// is told by the check before the open (output_file.cpp).
std::FILE* open_c_file_for_writing(const std::filesystem::path& path,
                                   const std::optional<platform::os::FileIdentity>& /*kept*/,
                                   Refusal& refused) {
  refused = Refusal::none;
  return open_c_file(path, "wb");
}

}  // namespace vemla::frontends
