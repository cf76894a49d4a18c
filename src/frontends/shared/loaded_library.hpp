// A system library opened when a feature first needs it, not at the program's start: a run that
// never uses the feature never loads the library, nor the libraries it brings.
#pragma once

#include <optional>
#include <string>

#include "frontends/shared/result.hpp"

namespace vemla::frontends {

class LoadedLibrary {
 public:
  // Opens the library by its soname; `package` is the Debian package that has it, for the
  // message when it cannot be opened. The library stays loaded to the end of the process.
  LoadedLibrary(const char* soname, const char* package);

  // Points `call` at the library's function `name`; a missing one is told by status().
  template <typename Function>
  void find(const char* name, Function*& call) {
    call = reinterpret_cast<Function*>(symbol(name));
  }

  // Ok when the library and every call asked for were found, else why not (the first thing
  // missing).
  Result<> status() const {
    if (missing_) return Failed{*missing_};
    return {};
  }

 private:
  void* symbol(const char* name);

  void* handle_ = nullptr;
  std::string soname_;
  std::optional<std::string> missing_;
};

}  // namespace vemla::frontends
