#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "frontends/shared/arguments.hpp"

namespace vemla::frontends {

namespace {

std::string utf8_from_wide(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return "";
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return text;
}

struct LocalFreer {
  void operator()(wchar_t** p) const { ::LocalFree(p); }
};

}  // namespace

// argv holds the arguments in the ANSI code page, which loses every letter outside it; the wide
// command line has them all.
std::vector<std::string> command_line_arguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> wide(
      ::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!wide) {
    if (argc <= 1) return {};
    return {argv + 1, argv + argc};
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8_from_wide(wide.get()[i]));
  return arguments;
}

}  // namespace vemla::frontends
