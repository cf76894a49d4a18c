#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frontends/shared/c_file.hpp"

namespace vemla::frontends {

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* open_c_file_for_writing(const std::filesystem::path& path,
                                   const std::optional<platform::os::FileIdentity>& kept,
                                   bool& refused) {
  refused = false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return nullptr;
  }
  const platform::os::FileIdentity opened{static_cast<std::uint64_t>(info.st_dev),
                                          static_cast<std::uint64_t>(info.st_ino), 0};
  if (kept && opened == *kept) {
    ::close(fd);
    refused = true;
    return nullptr;
  }
  // A pipe or a device takes the bytes as they come; a file loses what it held.
  if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return file;
}

}  // namespace vemla::frontends
