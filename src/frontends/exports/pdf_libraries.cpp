#include "frontends/exports/pdf_libraries.hpp"

#include <optional>

#include "frontends/shared/loaded_library.hpp"

namespace vemla::frontends::exports {

namespace {

struct Loaded {
  PdfLibraries calls;
  std::string error;
};

// The sonames of Debian's libcairo2 and libfontconfig1, which the build's headers belong to.
Loaded load() {
  Loaded loaded;
  LoadedLibrary cairo("libcairo.so.2", "libcairo2");
  LoadedLibrary fontconfig("libfontconfig.so.1", "libfontconfig1");
#define VEMLA_PDF_CALL_FIND(library, name) library.find(#name, loaded.calls.name);
  VEMLA_PDF_CALLS(VEMLA_PDF_CALL_FIND)
#undef VEMLA_PDF_CALL_FIND
  loaded.error = !cairo.error().empty() ? cairo.error() : fontconfig.error();
  if (!loaded.error.empty()) loaded.error = "the PDF needs " + loaded.error;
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
