/*
 * Writes the bytes of an export to path and, when the progress file's folder can be opened, passes
 * that file to the writer as the one to keep.
 */
#include "frontends/exports/export_file.hpp"

#include <string_view>
#include <utility>

#include "frontends/shared/output_file.hpp"
#include "platform/os_file.hpp"

namespace vemla::frontends::exports {

Result<> write_export_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           const std::filesystem::path& progress_file) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  platform::os::Folder folder;
  // A bare file name has no parent path; "." then stands for the current folder.
  const std::filesystem::path parent =
      progress_file.has_parent_path() ? progress_file.parent_path() : ".";
  // No folder, no progress file to keep.
  if (folder.open(parent)) return write_output_file(path, text);
  const KeptFile kept(std::move(folder), progress_file.filename().string());
  return write_output_file(path, text, &kept);
}

}  // namespace vemla::frontends::exports
