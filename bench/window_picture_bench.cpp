// One present of the window's picture: the screen's pixels taken from the display and scaled
// sharp into the window's framebuffer, as the window does after a key. The target is half a
// 60 Hz frame at 1920x1440 (a 3x window, and the text screen's uneven 3.6x down).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/shared/picture_fit.hpp"
#include "frontends/shared/sharp_scaler.hpp"
#include "platform/display.hpp"
#include "screens/screens.hpp"

namespace vemla::bench {
namespace {

using frontends::Size;

// The farewell screen's look: every text cell filled, in two colours.
void draw_text_screen(platform::Display& display) {
  display.set_screen_mode(platform::ScreenMode::text);
  display.set_colour(2, 4);
  for (int row = 1; row <= 24; ++row) {
    display.set_text_position(row, 1);
    display.write_text(std::string(80, static_cast<char>(178)));
  }
}

// A screen as drawn, and a window's framebuffer with the scaler that draws it there.
struct WindowPicture {
  WindowPicture(void (*draw)(platform::Display&), Size window_size)
      : scaler(palette(), 0xFF000000U),
        framebuffer(static_cast<std::size_t>(window_size.width) * window_size.height),
        window(window_size) {
    draw(display);
    frame_size = {platform::kScreenWidth, display.frame_height()};
    rect = frontends::picture_rect(window, frame_size, {});
  }
  static std::array<std::uint32_t, 16> palette() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      colours[i] = 0xFF000000U | platform::kPalette[i];
    }
    return colours;
  }
  frontends::PixelBuffer target() { return {framebuffer.data(), window.width, window}; }

  platform::Display display;
  frontends::SharpScaler scaler;
  std::vector<std::uint32_t> framebuffer;
  Size window;
  Size frame_size;
  frontends::Rect rect;
};

void BM_PresentWindowPicture(benchmark::State& state, void (*draw)(platform::Display&), Size window,
                             bool with_target) {
  WindowPicture picture(draw, window);
  for (auto _ : state) {
    picture.scaler.draw(picture.display.frame_pixels(), picture.frame_size, picture.rect,
                        picture.target());
    benchmark::DoNotOptimize(picture.framebuffer.data());
    benchmark::ClobberMemory();
  }
  if (with_target) state.SetLabel("target 8000 us");
  state.SetItemsProcessed(state.iterations() * window.width * window.height);
}

void draw_puzzle(platform::Display& display) { screens::draw_puzzle_screen(display); }

// After a letter: the window's pixels that show its cell (10x13 screen pixels), drawn again from
// the display's pixels as they are. The target is a tenth of a millisecond.
void BM_RedrawLettersCell(benchmark::State& state, Size window) {
  WindowPicture picture(draw_puzzle, window);
  picture.scaler.draw(picture.display.frame_pixels(), picture.frame_size, picture.rect,
                      picture.target());
  for (auto _ : state) {
    const frontends::Rect drawn =
        picture.scaler.redraw(picture.display.frame_pixels(), picture.frame_size,
                              {203, 117, 10, 13}, picture.rect, picture.target());
    benchmark::DoNotOptimize(drawn);
    benchmark::ClobberMemory();
  }
  state.SetLabel("target 100 us");
}
BENCHMARK_CAPTURE(BM_RedrawLettersCell, 972x729, Size{972, 729})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawLettersCell, 1368x1026, Size{1368, 1026})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawLettersCell, 2736x2052, Size{2736, 2052})->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_PresentWindowPicture, puzzle_1920x1440, draw_puzzle, Size{1920, 1440}, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PresentWindowPicture, text_1920x1440, draw_text_screen, Size{1920, 1440}, true)
    ->Unit(benchmark::kMicrosecond);
// The window's sizes on 1366x768 and 4K, and fullscreen on 4K.
BENCHMARK_CAPTURE(BM_PresentWindowPicture, puzzle_972x729, draw_puzzle, Size{972, 729}, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PresentWindowPicture, puzzle_2736x2052, draw_puzzle, Size{2736, 2052}, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PresentWindowPicture, text_3840x2160, draw_text_screen, Size{3840, 2160},
                  false)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemla::bench
