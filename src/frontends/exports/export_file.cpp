#include "frontends/exports/export_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/utf8_path.hpp"

namespace vemla::frontends::exports {
namespace {

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  // Neither exists yet, or only one: compare where they would be.
  const std::filesystem::path full_a = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const std::filesystem::path full_b = std::filesystem::weakly_canonical(b, error);
  return !error && full_a == full_b;
}

}  // namespace

std::string write_export_file(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes,
                              const std::filesystem::path& progress_file) {
  if (same_file(path, progress_file)) {
    return "will not write \"" + platform::utf8_string(path) + "\": it is the progress file";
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
    return "cannot write \"" + platform::utf8_string(path) +
           "\": " + (error != 0 ? std::strerror(error) : "write failed");
  }
  return "";
}

}  // namespace vemla::frontends::exports
