/*
 * Draws known pixels on a Display, writes its frame to an image file in a temporary folder, then
 * reads that file back and compares. PGM files are checked as raw bytes holding palette indices,
 * PNG files through libpng as RGB colours. Failing writes are checked through the reason in the
 * returned Result.
 */
#include "frontends/shared/screenshot.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "support/succeeded.hpp"
#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

using platform::Display;
using platform::kPalette;
using platform::Point;

class ImageFiles : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  // Must stay below folder: members are initialised in declaration order, and this one calls
  // folder.path().
  const std::filesystem::path& dir = folder.path();

  static std::string read_all(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, which the callers' size assertions
    // then catch.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// A screen with a few known pixels.
Display sample_screen() {
  Display d;
  d.plot_point({0, 0}, 15);
  // The far column and the last row are used so that swapped axes or a wrong row stride would
  // show.
  d.plot_point({639, 0}, 4);
  d.plot_point({5, 479}, 9);
  d.fill_box(Point{100, 100}, {101, 101}, 14);
  return d;
}

TEST_F(ImageFiles, PgmIsTheHeaderAndOneIndexBytePerPixel) {
  const Display d = sample_screen();
  const auto path = dir / "screen.pgm";
  ASSERT_TRUE(testing::succeeded(write_pgm(path, d.frame(), 640, 480)));
  const std::string bytes = read_all(path);
  const std::string header = "P5\n640 480\n15\n";
  // Stops the test on a short file, since at() indexes without a bounds check. Here 14 header
  // bytes and 307200 pixels make 307214.
  ASSERT_EQ(bytes.size(), header.size() + 640 * 480);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  auto at = [&](int x, int y) {
    return int{static_cast<unsigned char>(bytes[header.size() + y * 640 + x])};
  };
  EXPECT_EQ(at(0, 0), 15);
  EXPECT_EQ(at(639, 0), 4);
  EXPECT_EQ(at(5, 479), 9);
  EXPECT_EQ(at(101, 101), 14);
  EXPECT_EQ(at(1, 0), 0);
}

TEST_F(ImageFiles, TextScreenPgmIs640By400) {
  Display d;
  d.set_screen_mode(platform::ScreenMode::text);
  d.set_colour(15, 1);
  d.write_text("\xDB");
  const auto path = dir / "text.pgm";
  ASSERT_TRUE(testing::succeeded(write_pgm(path, d.frame(), 640, d.frame_height())));
  const std::string bytes = read_all(path);
  const std::string header = "P5\n640 400\n15\n";
  ASSERT_EQ(bytes.size(), header.size() + 640 * 400);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  EXPECT_EQ(bytes[header.size()], 15);
  // The block glyph fills a cell 8 pixels wide, so pixel 8 is the first one past it and keeps
  // index 0.
  EXPECT_EQ(bytes[header.size() + 8], 0);
}

TEST_F(ImageFiles, PngReadsBackInThePaletteColours) {
  const Display d = sample_screen();
  const auto path = dir / "screen.png";
  ASSERT_TRUE(testing::succeeded(write_png(path, d.frame(), 640, 480)));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  EXPECT_EQ(image.width, 640U);
  EXPECT_EQ(image.height, 480U);
  // Set after the header is read, which fills in image, and before PNG_IMAGE_SIZE, which depends
  // on it: 640 * 480 * 3 = 921600 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  auto colour = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
    return std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  };
  EXPECT_EQ(colour(0, 0), 0xFFFFFFU);
  EXPECT_EQ(colour(639, 0), 0xAA0000U);
  EXPECT_EQ(colour(5, 479), 0x5555FFU);
  EXPECT_EQ(colour(100, 100), 0xFFFF55U);
  EXPECT_EQ(colour(1, 0), 0x000000U);
}

TEST_F(ImageFiles, FailuresNameTheFileAndTheReason) {
  const Display d;
  // The parent folder is missing, so neither writer can create its file.
  const auto path = dir / "no such folder" / "screen";
  for (const Result<>& written :
       {write_pgm(path, d.frame(), 640, 480), write_png(path, d.frame(), 640, 480)}) {
    ASSERT_FALSE(written);
    const std::string& message = written.reason();
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
  }
  // The frame has 480 rows, so a height of 400 does not match it; the write must fail and leave no
  // file.
  const Result<> small = write_pgm(dir / "small.pgm", d.frame(), 640, 400);
  ASSERT_FALSE(small);
  const std::string& wrong_size = small.reason();
  EXPECT_NE(wrong_size.find("small.pgm"), std::string::npos) << wrong_size;
  EXPECT_FALSE(std::filesystem::exists(dir / "small.pgm"));
}

}  // namespace
}  // namespace vemla::frontends
