#include "frontends/exports/export_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "frontends/shared/c_file.hpp"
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
  Refusal refused = Refusal::none;
  std::FILE* out = open_c_file_for_writing(path, std::nullopt, refused);
  if (refused == Refusal::foreign_link) {
    return Failed{"will not write \"" + platform::utf8_string(path) +
                  "\": it is a link that another user made in a folder others may write in"};
  }
  int error = out == nullptr ? errno : 0;
  if (out != nullptr) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) error = errno;
    if (error == 0 && std::fflush(out) != 0) error = errno;
    if (std::fclose(out) != 0 && error == 0) error = errno;
  }
  if (out == nullptr || error != 0) {
    return Failed{"cannot write \"" + platform::utf8_string(path) +
                  "\": " + (error != 0 ? std::strerror(error) : "write failed")};
  }
  return {};
}

}  // namespace vemla::frontends::exports
