#include "frontends/shared/screenshot.hpp"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontends/shared/c_file.hpp"
#include "platform/display.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends {

using platform::kPalette;
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string failure(const std::filesystem::path& path, const std::string& reason) {
  return "cannot write " + platform::utf8_string(path) + ": " + reason;
}

std::string size_problem(std::span<const std::uint8_t> indices, int width, int height) {
  if (width <= 0 || height <= 0 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return "the picture is not " + std::to_string(width) + " by " + std::to_string(height);
  }
  return "";
}

// Opens for writing; on failure returns null and sets reason from errno.
File open_for_writing(const std::filesystem::path& path, std::string& reason) {
  errno = 0;
  File file(open_c_file(path, "wb"));
  if (!file) reason = std::strerror(errno);
  return file;
}

// Flushes and closes, reporting the system's reason when the data did not reach the file.
std::string close_file(File file) {
  errno = 0;
  const bool ok = std::fflush(file.get()) == 0 && !std::ferror(file.get());
  const int flush_errno = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (ok && closed) return "";
  return std::strerror(ok ? errno : flush_errno);
}

// Checks the picture's size and opens its file; on failure returns null and the whole message.
File open_picture(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                  int width, int height, std::string& message) {
  if (std::string problem = size_problem(indices, width, height); !problem.empty()) {
    message = failure(path, problem);
    return nullptr;
  }
  File file = open_for_writing(path, message);
  if (!file) message = failure(path, message);
  return file;
}

}  // namespace

std::string write_pgm(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                      int width, int height) {
  std::string reason;
  File file = open_picture(path, indices, width, height, reason);
  if (!file) return reason;
  const std::string header =
      "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n15\n";
  std::fwrite(header.data(), 1, header.size(), file.get());
  std::fwrite(indices.data(), 1, indices.size(), file.get());
  reason = close_file(std::move(file));
  return reason.empty() ? "" : failure(path, reason);
}

std::string write_png(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                      int width, int height) {
  std::string reason;
  File file = open_picture(path, indices, width, height, reason);
  if (!file) return reason;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    return failure(path, "libpng could not start");
  }
  std::array<png_color, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {static_cast<png_byte>(kPalette[i] >> 16), static_cast<png_byte>(kPalette[i] >> 8),
                  static_cast<png_byte>(kPalette[i])};
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    // libpng takes non-const rows but only reads them while writing.
    rows[y] = const_cast<png_bytep>(indices.data() + y * static_cast<std::size_t>(width));
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return failure(path, "libpng failed while writing");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  reason = close_file(std::move(file));
  return reason.empty() ? "" : failure(path, reason);
}

std::string write_screen_pgm(const std::filesystem::path& path, const platform::Display& screen) {
  return write_pgm(path, screen.frame(), platform::kScreenWidth, screen.frame_height());
}

std::string write_screen_png(const std::filesystem::path& path, const platform::Display& screen) {
  return write_png(path, screen.frame(), platform::kScreenWidth, screen.frame_height());
}

}  // namespace vemla::frontends
