// Paths inside the program are UTF-8 text; the system's own form (UTF-16 on Windows) is made only
// where a path meets the operating system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vemla::platform {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// For messages: path::string() would use the narrow code page on Windows, and throw on a name
// that it cannot hold.
inline std::string utf8_string(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace vemla::platform
