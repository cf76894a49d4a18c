/*
 * Draws a finished PrintLayout with cairo and gathers the PDF in memory. build_pdf_file() loads
 * the libraries, finds the regular and bold fonts, and opens a surface that hands its output to
 * append_bytes(); draw_page() then puts down each page's squares, border and texts. Every cairo
 * and fontconfig function is reached through the table that pdf_libraries() fills, so that call
 * has to succeed before the helpers here may run. Objects from both libraries are owned by
 * unique_ptrs that release them through the same table.
 */
#include "frontends/exports/print_pdf.hpp"

#include <array>
#include <memory>
#include <string_view>

#include "frontends/exports/pdf_libraries.hpp"
#include "puzzle/edition.hpp"

namespace vemla::frontends::exports {
namespace {

// The calls, once build_pdf_file has loaded them.
const PdfLibraries& calls() { return *loaded_pdf_libraries(); }

// A unique_ptr deleter that calls one entry of the table, chosen by member pointer. The entry is
// looked up when the object is released, so the table must still be there then.
template <auto PdfLibraries::*destroy>
struct Destroyer {
  template <typename T>
  void operator()(T* object) const {
    (calls().*destroy)(object);
  }
};
using Surface = std::unique_ptr<cairo_surface_t, Destroyer<&PdfLibraries::cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Destroyer<&PdfLibraries::cairo_destroy>>;
using FontFace =
    std::unique_ptr<cairo_font_face_t, Destroyer<&PdfLibraries::cairo_font_face_destroy>>;
using FontOptions =
    std::unique_ptr<cairo_font_options_t, Destroyer<&PdfLibraries::cairo_font_options_destroy>>;
using Pattern = std::unique_ptr<FcPattern, Destroyer<&PdfLibraries::FcPatternDestroy>>;

// Members are destroyed in reverse order, so the face is released before the pattern it was made
// from.
struct Font {
  Pattern pattern;
  FontFace face;
};

// The layout measured its lines in this very font, so a substitute would not fit them: ask
// fontconfig for it by name and take nothing else.
Result<> find_font(Weight weight, Font& font) {
  const std::string query =
      std::string(kPrintFontFamily) + (weight == Weight::bold ? ":weight=bold" : ":weight=regular");
  Pattern wanted(calls().FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str())));
  if (!wanted) return Failed{"fontconfig cannot read the font name \"" + query + "\""};
  // FcFontMatch() expects a pattern that has been through both substitutions, in this order. The
  // null stands for fontconfig's current configuration.
  calls().FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  calls().FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern found(calls().FcFontMatch(nullptr, wanted.get(), &result));
  FcChar8* family = nullptr;
  int found_weight = 0;
  // fontconfig answers with the nearest font it has rather than with none, so the family and
  // weight of the answer are compared with the request. A bold face fails a regular request, and a
  // lighter one fails a bold request. The order of the tests matters: family is read only once the
  // lookup has set it.
  if (!found || calls().FcPatternGetString(found.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
      std::string_view(reinterpret_cast<const char*>(family)) != kPrintFontFamily ||
      calls().FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &found_weight) != FcResultMatch ||
      (found_weight >= FC_WEIGHT_BOLD) != (weight == Weight::bold)) {
    return Failed{"the font \"" + query +
                  "\" is not installed (Debian's fonts-dejavu-core has it)"};
  }
  font.face.reset(calls().cairo_ft_font_face_create_for_pattern(found.get()));
  font.pattern = std::move(found);
  if (calls().cairo_font_face_status(font.face.get()) != CAIRO_STATUS_SUCCESS) {
    return Failed{"cairo cannot use the font \"" + query + "\""};
  }
  return {};
}

// The closure is the vector given to the surface. cairo may call this several times, up to and
// including the finish, so each piece goes on the end.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(closure);
  bytes.insert(bytes.end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Each glyph goes where the layout's advances put it, so the line has the layout's width.
void show_text(cairo_t* cr, const std::array<Font, 2>& fonts, const PrintText& text) {
  calls().cairo_set_font_face(cr, fonts[text.weight == Weight::bold ? 1 : 0].face.get());
  calls().cairo_set_font_size(cr, text.size);
  // Left null so that cairo allocates the glyph and cluster arrays itself; they are freed at the
  // end.
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  if (calls().cairo_scaled_font_text_to_glyphs(
          calls().cairo_get_scaled_font(cr), text.x, text.baseline, text.text.data(),
          static_cast<int>(text.text.size()), &glyphs, &glyph_count, &clusters, &cluster_count,
          &flags) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  // Only with one glyph for each byte does glyph i belong to character i, and only then are the
  // positions replaced; otherwise cairo's own stay. An advance of half an em at size 10 moves x on
  // by 5 points.
  if (static_cast<std::size_t>(glyph_count) == text.text.size()) {
    double x = text.x;
    for (int i = 0; i < glyph_count; ++i) {
      glyphs[i].x = x;
      x += advance_units(text.text[static_cast<std::size_t>(i)], text.weight) * text.size /
           kFontUnitsPerEm;
    }
  }
  // The text and its clusters go along with the glyphs, so the PDF can keep the characters behind
  // them for searching and copying.
  calls().cairo_show_text_glyphs(cr, text.text.data(), static_cast<int>(text.text.size()), glyphs,
                                 glyph_count, clusters, cluster_count, flags);
  calls().cairo_glyph_free(glyphs);
  calls().cairo_text_cluster_free(clusters);
}

void draw_page(cairo_t* cr, const PrintLayout& layout, const PrintPage& page,
               const std::array<Font, 2>& fonts) {
  calls().cairo_set_source_rgb(cr, 0, 0, 0);
  calls().cairo_set_line_width(cr, layout.cell_line);
  for (const PrintSquare& square : page.squares) {
    calls().cairo_rectangle(cr, square.x, square.y, page.cell, page.cell);
    // Fill and stroke both use up the current path, so each rectangle starts a new one.
    if (square.black) {
      calls().cairo_fill(cr);
    } else {
      calls().cairo_stroke(cr);
    }
  }
  const double side = page.cell * puzzle::kGridSize;
  // Drawn after the squares, so that the heavier line covers the outer edges of the cells.
  calls().cairo_set_line_width(cr, layout.border_line);
  calls().cairo_rectangle(cr, page.grid_x, page.grid_y, side, side);
  calls().cairo_stroke(cr);
  for (const PrintText& text : page.texts) show_text(cr, fonts, text);
  // Ends this page; whatever is drawn next lands on a new one.
  calls().cairo_show_page(cr);
}

}  // namespace

Result<std::vector<std::uint8_t>> build_pdf_file(const PrintLayout& layout) {
  // Must come first: until it succeeds, calls() has no table to refer to.
  if (const Result<const PdfLibraries*> loaded = pdf_libraries(); !loaded) {
    return loaded.failure();
  }
  std::array<Font, 2> fonts;
  for (const Weight weight : {Weight::regular, Weight::bold}) {
    // Regular is at 0 and bold at 1, the order show_text() picks from.
    if (const Result<> found = find_font(weight, fonts[weight == Weight::bold ? 1 : 0]); !found) {
      return found.failure();
    }
  }
  // Declared outside the block so that it outlives the surface, which writes into it.
  std::vector<std::uint8_t> bytes;
  {
    Surface surface(calls().cairo_pdf_surface_create_for_stream(
        append_bytes, &bytes, layout.paper.width, layout.paper.height));
    const std::string title = std::string(puzzle::kCrosswordName) + " " +
                              std::string(puzzle::kVolume) + ", " + std::string(puzzle::kDate);
    calls().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    calls().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR,
                                           std::string(puzzle::kMaker).c_str());
    Context cr(calls().cairo_create(surface.get()));
    // Outlines as the font draws them, with no hinting to move a glyph off the layout.
    FontOptions options(calls().cairo_font_options_create());
    calls().cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    calls().cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    calls().cairo_set_font_options(cr.get(), options.get());
    for (const PrintPage& page : layout.pages) draw_page(cr.get(), layout, page, fonts);
    // The context lets go of the surface before the surface is finished. Finishing writes out the
    // rest of the PDF through append_bytes(), so the bytes are complete only after it.
    cr.reset();
    calls().cairo_surface_finish(surface.get());
    // cairo keeps an error on the surface once it has occurred, so the status is read once, after
    // the last write.
    if (const cairo_status_t status = calls().cairo_surface_status(surface.get());
        status != CAIRO_STATUS_SUCCESS) {
      return Failed{std::string("cairo cannot make the PDF: ") +
                    calls().cairo_status_to_string(status)};
    }
  }
  return bytes;
}

void release_print_fonts() {
  // With nothing loaded there is nothing to free, and calls() would dereference null.
  if (loaded_pdf_libraries() == nullptr) return;
  // cairo goes first, because its caches can still hold fontconfig objects that FcFini() would
  // pull from under them.
  calls().cairo_debug_reset_static_data();
  calls().FcFini();
}

}  // namespace vemla::frontends::exports
