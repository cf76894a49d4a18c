/*
 * Opens the library and looks up its functions through the dynamic loader, keeping the first
 * failure as the text that status() reports.
 */
#include <dlfcn.h>

#include "frontends/shared/loaded_library.hpp"

namespace vemla::frontends {

namespace {

// dlerror clears the error it reports, so a second call in a row would return null.
std::string loader_error() {
  const char* text = dlerror();
  return text == nullptr ? "unknown reason" : text;
}

}  // namespace

LoadedLibrary::LoadedLibrary(const char* soname, const char* package) : soname_(soname) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    missing_ = "the library " + soname_ + " (Debian's " + package +
               ") cannot be loaded: " + loader_error();
  }
}

void* LoadedLibrary::symbol(const char* name) {
  if (handle_ == nullptr) return nullptr;
  void* found = dlsym(handle_, name);
  if (found == nullptr && !missing_) {
    missing_ = "the library " + soname_ + " lacks " + name + ": " + loader_error();
  }
  return found;
}

}  // namespace vemla::frontends
