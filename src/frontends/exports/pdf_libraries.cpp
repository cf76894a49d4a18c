#include "frontends/exports/pdf_libraries.hpp"

#include <dlfcn.h>

#include <optional>
#include <string>
#include <type_traits>

namespace vemla::frontends::exports {

namespace {

// The sonames of Debian's libcairo2 and libfontconfig1, which the build's headers belong to.
constexpr const char* kCairoLibrary = "libcairo.so.2";
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

std::string dl_error() {
  const char* text = dlerror();
  return text == nullptr ? "unknown reason" : text;
}

struct Loaded {
  PdfLibraries calls;
  std::string error;
};

// The libraries stay loaded to the end of the process: cairo keeps fonts for later pages.
Loaded load() {
  Loaded loaded;
  const auto open = [&](const char* name, const char* package) -> void* {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && loaded.error.empty()) {
      loaded.error = std::string("the PDF needs the library ") + name + " (Debian's " + package +
                     "), which cannot be loaded: " + dl_error();
    }
    return library;
  };
  void* cairo = open(kCairoLibrary, "libcairo2");
  void* fontconfig = open(kFontconfigLibrary, "libfontconfig1");
  if (cairo == nullptr || fontconfig == nullptr) return loaded;
  const auto find = [&](void* library, const char* name, auto& pointer) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr && loaded.error.empty()) {
      loaded.error = std::string("the PDF library lacks ") + name + ": " + dl_error();
    }
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(symbol);
  };
#define VEMLA_PDF_CALL_FIND(library, name) find(library, #name, loaded.calls.name);
  VEMLA_PDF_CALLS(VEMLA_PDF_CALL_FIND)
#undef VEMLA_PDF_CALL_FIND
  return loaded;
}

std::optional<Loaded>& libraries() {
  static std::optional<Loaded> loaded;
  return loaded;
}

}  // namespace

const PdfLibraries* pdf_libraries(std::string& error) {
  std::optional<Loaded>& loaded = libraries();
  if (!loaded) loaded = load();
  error = loaded->error;
  return loaded->error.empty() ? &loaded->calls : nullptr;
}

const PdfLibraries* loaded_pdf_libraries() {
  const std::optional<Loaded>& loaded = libraries();
  return loaded && loaded->error.empty() ? &loaded->calls : nullptr;
}

}  // namespace vemla::frontends::exports
