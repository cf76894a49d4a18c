#include "frontends/exports/export_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/os_file.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends::exports {
namespace {

// Whether path is the progress file by any spelling, link or hard link, or would make it.
bool is_progress_file(const std::filesystem::path& path,
                      const std::filesystem::path& progress_file) {
  platform::os::Folder folder;
  const std::filesystem::path parent =
      progress_file.has_parent_path() ? progress_file.parent_path() : ".";
  if (folder.open(parent)) return false;  // no folder, no progress file to keep
  return platform::os::leads_to(
      path, platform::os::find_place(folder, progress_file.filename().string()));
}

}  // namespace

Result<> write_export_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           const std::filesystem::path& progress_file) {
  if (is_progress_file(path, progress_file)) {
    return Failed{"will not write \"" + platform::utf8_string(path) +
                  "\": it is the progress file"};
  }
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
  }
  if (!out) {
    const int error = errno;
    return Failed{"cannot write \"" + platform::utf8_string(path) +
                  "\": " + (error != 0 ? std::strerror(error) : "write failed")};
  }
  return {};
}

}  // namespace vemla::frontends::exports
