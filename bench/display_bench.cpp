// The largest single operations of the display: a fill of the whole board view, and the pictures.
#include <benchmark/benchmark.h>

#include "platform/display.hpp"
#include "screens/screens.hpp"

namespace vemla::bench {
namespace {

constexpr platform::Point kBoardTopLeft{0, 59};
constexpr platform::Point kBoardBottomRight{639, 479};

// The empty board view (640x421 pixels) filled from one seed, green and grey in turn so that
// every fill repaints every pixel.
void BM_FillWholeBoardView(benchmark::State& state) {
  platform::Display display;
  display.set_view(kBoardTopLeft, kBoardBottomRight, 7);
  display.set_window({0, 0}, {639, 479});
  int fill = 2;
  for (auto _ : state) {
    if (display.fill_region({320, 240}, fill, 15) != platform::ErrorCode::none)
      state.SkipWithError("fill failed");
    fill = fill == 2 ? 7 : 2;
  }
  if (display.pixel(0, 59) != (fill == 2 ? 7 : 2) ||
      display.pixel(639, 479) != display.pixel(0, 59)) {
    state.SkipWithError("the fill did not reach the corners of the view");
  }
  state.SetItemsProcessed(state.iterations() * 640 * 421);
}
BENCHMARK(BM_FillWholeBoardView)->Unit(benchmark::kMicrosecond);

// A picture on a freshly cleared screen, as the game draws it.
void BM_DrawPicture(benchmark::State& state, void (*draw)(platform::Display&)) {
  platform::Display display;
  for (auto _ : state) {
    display.set_screen_mode(platform::ScreenMode::graphics);
    draw(display);
  }
}
BENCHMARK_CAPTURE(BM_DrawPicture, title_screen, screens::draw_title_screen)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawPicture, puzzle_screen, screens::draw_puzzle_screen)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemla::bench
