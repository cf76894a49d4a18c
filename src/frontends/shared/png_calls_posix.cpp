#include <optional>

#include "frontends/shared/loaded_library.hpp"
#include "frontends/shared/png_calls.hpp"

namespace vemla::frontends {

const PngCalls* png_calls(std::string& error) {
  struct Loaded {
    PngCalls calls;
    std::string error;
  };
  static const Loaded loaded = [] {
    Loaded result;
    // The soname of Debian's libpng16-16, which the build's header belongs to.
    LoadedLibrary png("libpng16.so.16", "libpng16-16");
#define VEMLA_PNG_CALL_FIND(name) png.find(#name, result.calls.name);
    VEMLA_PNG_CALLS(VEMLA_PNG_CALL_FIND)
#undef VEMLA_PNG_CALL_FIND
    result.error = png.error();
    return result;
  }();
  error = loaded.error;
  return loaded.error.empty() ? &loaded.calls : nullptr;
}

}  // namespace vemla::frontends
