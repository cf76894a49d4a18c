#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "frontends/sdl/viewer.hpp"

namespace vemla::frontends::sdl {

Result<> open_with_desktop(const std::filesystem::path& file) {
  // ShellExecuteW's result above 32 is success; below, the reason.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return {};
  if (result == SE_ERR_NOASSOC) return Failed{"Windows has no program for it"};
  return Failed{"Windows could not open it (error " + std::to_string(result) + ")"};
}

}  // namespace vemla::frontends::sdl
