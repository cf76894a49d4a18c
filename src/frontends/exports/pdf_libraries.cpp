/*
 * Loads cairo and fontconfig at run time into one table of function pointers that the whole
 * process shares. pdf_libraries() fills the table on its first call; loaded_pdf_libraries() only
 * looks at it and never starts a load.
 */
#include "frontends/exports/pdf_libraries.hpp"

#include <optional>

#include "frontends/shared/loaded_library.hpp"

namespace vemla::frontends::exports {

namespace {

using Loaded = Result<PdfLibraries>;

// The sonames of Debian's libcairo2 and libfontconfig1, which the build's headers belong to.
Loaded load() {
  PdfLibraries calls;
  LoadedLibrary cairo("libcairo.so.2", "libcairo2");
  LoadedLibrary fontconfig("libfontconfig.so.1", "libfontconfig1");
#define VEMLA_PDF_CALL_FIND(library, name) library.find(#name, calls.name);
  VEMLA_PDF_CALLS(VEMLA_PDF_CALL_FIND)
#undef VEMLA_PDF_CALL_FIND
  for (const LoadedLibrary* library : {&cairo, &fontconfig}) {
    // The lookups above are not checked one by one: each library is asked once, after all of them.
    if (const Result<> found = library->status(); !found) {
      return Failed{"the PDF needs " + found.reason()};
    }
  }
  return calls;
}

std::optional<Loaded>& libraries() {
  static std::optional<Loaded> loaded;
  return loaded;
}

}  // namespace

Result<const PdfLibraries*> pdf_libraries() {
  std::optional<Loaded>& loaded = libraries();
  // A failure is kept like a success, so later calls give the same reason without trying again.
  if (!loaded) loaded = load();
  if (!*loaded) return loaded->failure();
  return &loaded->value();
}

const PdfLibraries* loaded_pdf_libraries() {
  const std::optional<Loaded>& loaded = libraries();
  return loaded && *loaded ? &loaded->value() : nullptr;
}

}  // namespace vemla::frontends::exports
