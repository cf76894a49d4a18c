// cairo and fontconfig, loaded when a PDF is first asked for: a run that makes none (the game, the
// other exports) does not pay for loading them and the libraries they bring.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "frontends/shared/result.hpp"

namespace vemla::frontends::exports {

// The calls the PDF makes, each X(library, function).
#define VEMLA_PDF_CALLS(X)                        \
  X(cairo, cairo_create)                          \
  X(cairo, cairo_destroy)                         \
  X(cairo, cairo_debug_reset_static_data)         \
  X(cairo, cairo_fill)                            \
  X(cairo, cairo_font_face_destroy)               \
  X(cairo, cairo_font_face_status)                \
  X(cairo, cairo_font_options_create)             \
  X(cairo, cairo_font_options_destroy)            \
  X(cairo, cairo_font_options_set_hint_metrics)   \
  X(cairo, cairo_font_options_set_hint_style)     \
  X(cairo, cairo_ft_font_face_create_for_pattern) \
  X(cairo, cairo_get_scaled_font)                 \
  X(cairo, cairo_glyph_free)                      \
  X(cairo, cairo_pdf_surface_create_for_stream)   \
  X(cairo, cairo_pdf_surface_set_metadata)        \
  X(cairo, cairo_rectangle)                       \
  X(cairo, cairo_scaled_font_text_to_glyphs)      \
  X(cairo, cairo_set_font_face)                   \
  X(cairo, cairo_set_font_options)                \
  X(cairo, cairo_set_font_size)                   \
  X(cairo, cairo_set_line_width)                  \
  X(cairo, cairo_set_source_rgb)                  \
  X(cairo, cairo_show_page)                       \
  X(cairo, cairo_show_text_glyphs)                \
  X(cairo, cairo_status_to_string)                \
  X(cairo, cairo_stroke)                          \
  X(cairo, cairo_surface_destroy)                 \
  X(cairo, cairo_surface_finish)                  \
  X(cairo, cairo_surface_status)                  \
  X(cairo, cairo_text_cluster_free)               \
  X(fontconfig, FcConfigSubstitute)               \
  X(fontconfig, FcDefaultSubstitute)              \
  X(fontconfig, FcFini)                           \
  X(fontconfig, FcFontMatch)                      \
  X(fontconfig, FcNameParse)                      \
  X(fontconfig, FcPatternDestroy)                 \
  X(fontconfig, FcPatternGetInteger)              \
  X(fontconfig, FcPatternGetString)

struct PdfLibraries {
#define VEMLA_PDF_CALL_POINTER(library, name) decltype(&::name) name = nullptr;
  VEMLA_PDF_CALLS(VEMLA_PDF_CALL_POINTER)
#undef VEMLA_PDF_CALL_POINTER
};

// The libraries, loaded at the first call, or why they cannot be, in the player's words.
Result<const PdfLibraries*> pdf_libraries();

// The libraries if they were loaded, else null: nothing is loaded to be released.
const PdfLibraries* loaded_pdf_libraries();

}  // namespace vemla::frontends::exports
