#include <windows.h>

#include <map>
#include <string>

#include "frontends/shared/environment.hpp"

namespace vemla::frontends {

// getenv gives the ANSI code page, which loses the letters of a user's name outside it
// (C:\Users\Jürgen); the wide environment has them all.
const char* environment_variable(const char* name) {
  static std::map<std::string, std::string> values;
  const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  const wchar_t* wide = ::_wgetenv(wide_name.c_str());
  if (wide == nullptr) return nullptr;
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return (values[name] = std::move(text)).c_str();
}

}  // namespace vemla::frontends
