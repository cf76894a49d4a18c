// Sharp scaling of the emulated screen into a window's pixels: each screen pixel becomes a block
// of whole window pixels, and where the scale is not whole, the one window pixel at a block's
// edge that falls between two screen pixels is a blend of the two. This is a nearest-neighbour
// scale up to the next whole multiple followed by a linear scale down to the window, in one
// pass: crisp like whole scales, even like a smooth scale, at any size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "frontends/shared/picture_fit.hpp"

namespace vemla::frontends {

// One window pixel along one axis: the screen pixel it shows, and how much of the next screen
// pixel is blended in, in 256ths (0 inside a block).
struct SharpTap {
  std::uint16_t index = 0;
  std::uint16_t weight = 0;
  friend bool operator==(SharpTap, SharpTap) = default;
};

// The taps of `shown` window pixels showing `source` screen pixels.
std::vector<SharpTap> sharp_taps(int source, int shown);

// 32-bit pixels of 8-bit channels in any order (the window's own format), row after row.
struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // pixels from one row to the next
  Size size;
};

class SharpScaler {
 public:
  // The screen's 16 colours as pixels of the target's format, and the colour of the bands.
  SharpScaler(const std::array<std::uint32_t, 16>& palette, std::uint32_t black);

  // Draws a frame of palette indices (frame.width x frame.height) into the rectangle `into` of
  // the target, and paints the rest of the target black. The rectangle may be larger than the
  // target; what falls outside is cut.
  void draw(std::span<const std::uint8_t> frame, Size frame_size, Rect into,
            const PixelBuffer& target);

  // After a change of the frame's pixels inside `changed` only: draws again just the target's
  // pixels that show them, the blends at its edges with their unchanged neighbours included, into
  // a target that the last draw() filled with the same sizes, and returns that part of the target
  // (empty when none of it is in the target). With other sizes than the last draw(), draws the
  // whole target and returns all of it.
  Rect redraw(std::span<const std::uint8_t> frame, Size frame_size, Rect changed, Rect into,
              const PixelBuffer& target);
  // The same part alone, into a target whose other pixels are left as they are (another scaler
  // may have drawn them).
  Rect draw_part(std::span<const std::uint8_t> frame, Size frame_size, Rect changed, Rect into,
                 const PixelBuffer& target);

 private:
  void take_sizes(Size frame_size, Size shown);
  bool holds_frame(std::span<const std::uint8_t> frame) const;  // enough pixels for its size
  // The target's pixels in rows [top, bottom) and columns [left, right), inside the picture.
  void draw_block(std::span<const std::uint8_t> frame, Rect into, const PixelBuffer& target,
                  Rect block);
  // Columns [from, to) of the scaled row of screen row `row`, from a cache of the last two.
  const std::uint32_t* scaled_row(std::span<const std::uint8_t> frame, int row, int from, int to);

  std::array<std::uint32_t, 16> palette_;
  std::uint32_t black_;
  Size frame_size_;
  Size shown_;
  std::vector<SharpTap> across_;
  std::vector<SharpTap> down_;
  std::array<std::vector<std::uint32_t>, 2> rows_;
  std::array<int, 2> row_of_{-1, -1};
  std::size_t last_slot_ = 0;
};

}  // namespace vemla::frontends
