#include "frontends/shared/loaded_library.hpp"
#include "frontends/shared/png_calls.hpp"

namespace vemla::frontends {

Result<const PngCalls*> png_calls() {
  static const Result<PngCalls> loaded = []() -> Result<PngCalls> {
    PngCalls calls;
    // The soname of Debian's libpng16-16, which the build's header belongs to.
    LoadedLibrary png("libpng16.so.16", "libpng16-16");
#define VEMLA_PNG_CALL_FIND(name) png.find(#name, calls.name);
    VEMLA_PNG_CALLS(VEMLA_PNG_CALL_FIND)
#undef VEMLA_PNG_CALL_FIND
    if (const Result<> found = png.status(); !found) return found.failure();
    return calls;
  }();
  if (!loaded) return loaded.failure();
  return &loaded.value();
}

}  // namespace vemla::frontends
