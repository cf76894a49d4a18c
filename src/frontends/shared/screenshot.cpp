/*
 * Turns a frame of palette indices, one byte a pixel, into a PGM or PNG picture. Both writers
 * first check the frame against its size, then build the whole file in a string and hand it to
 * write_output_file, so a failure while encoding leaves the output untouched. The screen versions
 * pass them the display's current frame. libpng is reached through the table from png_calls(), and
 * its errors come back as a jump to the setjmp in write_png.
 */
#include "frontends/shared/screenshot.hpp"

#include <array>
#include <csetjmp>
#include <string>
#include <vector>

#include "frontends/shared/output_file.hpp"
#include "frontends/shared/png_calls.hpp"
#include "platform/display.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends {

using platform::kPalette;
namespace {

Failed failure(const std::filesystem::path& path, const std::string& reason) {
  return {"cannot write " + platform::utf8_string(path) + ": " + reason};
}

Result<> fits_size(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                   int width, int height) {
  // The signs are checked first, as a negative size would turn into a huge number in the cast. 640
  // by 480 needs exactly 307200 indices; with fewer, the rows given to libpng would run past the
  // frame.
  if (width <= 0 || height <= 0 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return failure(path,
                   "the picture is not " + std::to_string(width) + " by " + std::to_string(height));
  }
  return {};
}

// libpng hands the encoded bytes here; the file is written whole afterwards.
void append_to_string(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_calls().value()->png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}
// Given in place of null, for which libpng would use its own flush, and that takes the io pointer
// for a FILE, not a string.
void flush_nothing(png_structp /*png*/) {}

}  // namespace

Result<> write_pgm(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                   int width, int height, const KeptFile* kept) {
  if (Result<> fits = fits_size(path, indices, width, height); !fits) return fits;
  // 15 is the largest index; below 256 a pixel takes one byte, so the indices can follow as they
  // are.
  std::string bytes = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n15\n";
  bytes.append(reinterpret_cast<const char*>(indices.data()), indices.size());
  return write_output_file(path, bytes, kept);
}

Result<> write_png(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                   int width, int height, const KeptFile* kept) {
  if (Result<> fits = fits_size(path, indices, width, height); !fits) return fits;
  const Result<const PngCalls*> calls = png_calls();
  if (!calls) return failure(path, calls.reason());
  const PngCalls& lib = *calls.value();
  png_structp png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? lib.png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Also frees png when only the info struct could not be made.
    lib.png_destroy_write_struct(&png, nullptr);
    return failure(path, "libpng could not start");
  }
  std::array<png_color, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // The casts keep the low eight bits: 0xAA5500 gives AA, 55 and 00.
    palette[i] = {static_cast<png_byte>(kPalette[i] >> 16), static_cast<png_byte>(kPalette[i] >> 8),
                  static_cast<png_byte>(kPalette[i])};
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    // libpng takes non-const rows but only reads them while writing.
    rows[y] = const_cast<png_bytep>(indices.data() + y * static_cast<std::size_t>(width));
  }
  // Made before the setjmp, like rows and palette, so that a jump back skips none of their
  // destructors and the return frees them.
  std::string bytes;
  // What png_jmpbuf() does, through the loaded call.
  if (setjmp(*lib.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf))) != 0) {
    lib.png_destroy_write_struct(&png, &info);
    return failure(path, "libpng failed while encoding");
  }
  lib.png_set_write_fn(png, &bytes, append_to_string, flush_nothing);
  // Eight bits an index, so libpng can take each row straight from the frame.
  lib.png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                   PNG_FILTER_TYPE_DEFAULT);
  lib.png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  lib.png_write_info(png, info);
  lib.png_write_image(png, rows.data());
  lib.png_write_end(png, nullptr);
  lib.png_destroy_write_struct(&png, &info);
  return write_output_file(path, bytes, kept);
}

Result<> write_screen_pgm(const std::filesystem::path& path, const platform::Display& screen,
                          const KeptFile* kept) {
  return write_pgm(path, screen.frame(), platform::kScreenWidth, screen.frame_height(), kept);
}

Result<> write_screen_png(const std::filesystem::path& path, const platform::Display& screen,
                          const KeptFile* kept) {
  return write_png(path, screen.frame(), platform::kScreenWidth, screen.frame_height(), kept);
}

}  // namespace vemla::frontends
