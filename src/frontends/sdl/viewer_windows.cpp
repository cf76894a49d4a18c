#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

#include "frontends/sdl/viewer.hpp"

namespace vemla::frontends::sdl {

void open_with_desktop(const std::filesystem::path& file,
                       std::function<void(const Result<>& opened)> done) {
  // ShellExecuteW hands the file over and returns: its result above 32 is success; below, the
  // reason.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) {
    done({});
  } else if (result == SE_ERR_NOASSOC) {
    done(Failed{"Windows has no program for it"});
  } else {
    done(Failed{"Windows could not open it (error " + std::to_string(result) + ")"});
  }
}

}  // namespace vemla::frontends::sdl
