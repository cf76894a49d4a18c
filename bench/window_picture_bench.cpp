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

void BM_PresentWindowPicture(benchmark::State& state, void (*draw)(platform::Display&), Size window,
                             bool with_target) {
  platform::Display display;
  draw(display);
  std::array<std::uint32_t, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000U | platform::kPalette[i];
  frontends::SharpScaler scaler(palette, 0xFF000000U);
  std::vector<std::uint32_t> framebuffer(static_cast<std::size_t>(window.width) * window.height);
  const Size frame_size{platform::kScreenWidth, display.frame_height()};
  const frontends::Rect rect = frontends::picture_rect(window, frame_size, {});
  for (auto _ : state) {
    scaler.draw(display.frame_pixels(), frame_size, rect,
                {framebuffer.data(), window.width, window});
    benchmark::DoNotOptimize(framebuffer.data());
    benchmark::ClobberMemory();
  }
  if (with_target) state.SetLabel("target 8000 us");
  state.SetItemsProcessed(state.iterations() * window.width * window.height);
}

void draw_puzzle(platform::Display& display) { screens::draw_puzzle_screen(display); }

// After a letter: the window's pixels that show its cell (10x13 screen pixels), drawn again from
// the display's pixels as they are. The target is a tenth of the whole picture's.
void BM_RedrawLettersCell(benchmark::State& state, Size window) {
  platform::Display display;
  draw_puzzle(display);
  std::array<std::uint32_t, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000U | platform::kPalette[i];
  frontends::SharpScaler scaler(palette, 0xFF000000U);
  std::vector<std::uint32_t> framebuffer(static_cast<std::size_t>(window.width) * window.height);
  const Size frame_size{platform::kScreenWidth, display.frame_height()};
  const frontends::Rect rect = frontends::picture_rect(window, frame_size, {});
  const frontends::PixelBuffer target{framebuffer.data(), window.width, window};
  scaler.draw(display.frame_pixels(), frame_size, rect, target);
  for (auto _ : state) {
    const frontends::Rect drawn =
        scaler.redraw(display.frame_pixels(), frame_size, {203, 117, 10, 13}, rect, target);
    benchmark::DoNotOptimize(drawn);
    benchmark::ClobberMemory();
  }
  state.SetLabel("target 800 us");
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
