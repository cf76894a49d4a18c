/*
 * Scales a frame of palette indices into a 32-bit pixel buffer, one axis at a time. sharp_taps
 * works out which screen pixel each window column or row reads and how much of the next is mixed
 * in; take_sizes keeps those tables until a size changes. draw and draw_part cut the picture to
 * the target and hand a block to draw_block, which blends pairs of rows that scaled_row has scaled
 * across. The two cached rows hold only the current block's columns of the current frame, so
 * row_of_ must be cleared before each draw_block.
 */
#include "frontends/shared/sharp_scaler.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace vemla::frontends {

namespace {

// a and b mixed channel by channel, b by weight/256; two channels at a time, which cannot carry
// into each other (255 * 256 + 128 fits 16 bits).
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  // The two weights add up to 256, and the 0x80 added to each channel rounds to nearest: 0 and 255
  // at weight 128 give (32640 + 128) >> 8 = 128.
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t odd =
      (((a & 0x00FF00FFU) * keep + (b & 0x00FF00FFU) * weight + 0x00800080U) >> 8) & 0x00FF00FFU;
  // These channels are shifted down before the multiply, which leaves the results in their own
  // high bytes, so no shift back is needed.
  const std::uint32_t even =
      (((a >> 8) & 0x00FF00FFU) * keep + ((b >> 8) & 0x00FF00FFU) * weight + 0x00800080U) &
      0xFF00FF00U;
  return odd | even;
}

}  // namespace

std::vector<SharpTap> sharp_taps(int source, int shown) {
  std::vector<SharpTap> taps(static_cast<std::size_t>(std::max(shown, 0)));
  if (source <= 0 || shown <= 0) return taps;
  // Up by the whole multiple at or above the scale, to `up` pixels; then each window pixel's
  // centre falls between two of those, at `up` / `shown` steps (less than 2).
  const std::int64_t multiple = (shown + source - 1) / source;
  // For 2 screen pixels shown as 3, multiple is 2, up is 4 and step is 6; the positions 1, 9 and
  // 17 give the taps {0, 0}, {0, 128} and {1, 0}.
  const std::int64_t up = source * multiple;
  const std::int64_t step = 2 * static_cast<std::int64_t>(shown);
  for (int i = 0; i < shown; ++i) {
    // The centre in the scaled-up picture, less half a pixel: whole part j, fraction r / step.
    const std::int64_t position = (2 * static_cast<std::int64_t>(i) + 1) * up - shown;
    const std::int64_t j = position / step;
    const std::int64_t r = position % step;
    const auto first = static_cast<std::uint16_t>(j / multiple);
    // Only a pair that straddles two blocks is blended. j + 1 < up keeps the next index below
    // source, so a tap with a weight can be read at index + 1.
    const bool between = j + 1 < up && (j + 1) / multiple != j / multiple;
    const std::int64_t weight = between ? (r * 256 + shown) / step : 0;
    // Rounding can reach 256, all of the next pixel: that becomes the next index with weight 0, so
    // stored weights stay in 0..255.
    if (weight >= 256) {
      taps[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(first + 1), 0};
    } else {
      taps[static_cast<std::size_t>(i)] = {first, static_cast<std::uint16_t>(weight)};
    }
  }
  return taps;
}

SharpScaler::SharpScaler(const std::array<std::uint32_t, 16>& palette, std::uint32_t black)
    : palette_(palette), black_(black) {}

namespace {

// The window pixels [begin, end) along one axis whose taps read a screen pixel in first..last:
// one run, as the taps go up in order.
std::pair<int, int> touching(const std::vector<SharpTap>& taps, int first, int last) {
  // A tap with a weight also reads index + 1. With the taps {0, 0}, {0, 128} and {1, 0}, a change
  // of screen pixel 1 touches window pixels [1, 3).
  const auto begin = std::partition_point(taps.begin(), taps.end(), [first](SharpTap t) {
    return t.index + (t.weight != 0 ? 1 : 0) < first;
  });
  const auto end =
      std::partition_point(begin, taps.end(), [last](SharpTap t) { return t.index <= last; });
  return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

}  // namespace

const std::uint32_t* SharpScaler::scaled_row(std::span<const std::uint8_t> frame, int row, int from,
                                             int to) {
  for (std::size_t slot = 0; slot < row_of_.size(); ++slot) {
    if (row_of_[slot] == row) {
      last_slot_ = slot;
      return rows_[slot].data();
    }
  }
  // The slot not used last is overwritten, so the row the previous call returned stays intact
  // while draw_block blends it with this one.
  const std::size_t slot = 1 - last_slot_;
  const std::uint8_t* in =
      frame.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(frame_size_.width);
  std::uint32_t* out = rows_[slot].data();
  for (int i = from; i < to; ++i) {
    const SharpTap tap = across_[static_cast<std::size_t>(i)];
    const std::uint8_t first = in[tap.index] & 0x0FU;
    std::uint32_t colour = palette_[first];
    // Most edges fall inside one colour, where a blend would give that colour again.
    if (tap.weight != 0) {
      const std::uint8_t second = in[tap.index + 1] & 0x0FU;
      if (second != first) colour = blend(colour, palette_[second], tap.weight);
    }
    out[i] = colour;
  }
  row_of_[slot] = row;
  last_slot_ = slot;
  return rows_[slot].data();
}

void SharpScaler::take_sizes(Size frame_size, Size shown) {
  if (frame_size == frame_size_ && shown == shown_) return;
  frame_size_ = frame_size;
  shown_ = shown;
  across_ = sharp_taps(frame_size.width, shown.width);
  down_ = sharp_taps(frame_size.height, shown.height);
  for (auto& row : rows_) row.assign(across_.size(), black_);
}

bool SharpScaler::holds_frame(std::span<const std::uint8_t> frame) const {
  return frame_size_.width > 0 && frame_size_.height > 0 &&
         frame.size() >= static_cast<std::size_t>(frame_size_.width) *
                             static_cast<std::size_t>(frame_size_.height);
}

void SharpScaler::draw(std::span<const std::uint8_t> frame, Size frame_size, Rect into,
                       const PixelBuffer& target) {
  take_sizes(frame_size, {into.width, into.height});
  row_of_ = {-1, -1};  // the frame's pixels are new
  // The part of the rectangle inside the target.
  const int x0 = std::clamp(into.x, 0, target.size.width);
  // With x at -10, a width of 100 and a target 50 wide, x0 is 0 and x1 is 50. The lower bound x0
  // keeps the span from turning negative.
  const int x1 = std::clamp(into.x + into.width, x0, target.size.width);
  const int y0 = std::clamp(into.y, 0, target.size.height);
  const int y1 = std::clamp(into.y + into.height, y0, target.size.height);
  const bool picture = x0 < x1 && holds_frame(frame);
  for (int y = 0; y < target.size.height; ++y) {
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
    if (picture && y >= y0 && y < y1) {
      std::fill(out, out + x0, black_);
      std::fill(out + x1, out + target.size.width, black_);
    } else {
      std::fill_n(out, target.size.width, black_);
    }
  }
  if (picture && y0 < y1) draw_block(frame, into, target, {x0, y0, x1 - x0, y1 - y0});
}

Rect SharpScaler::redraw(std::span<const std::uint8_t> frame, Size frame_size, Rect changed,
                         Rect into, const PixelBuffer& target) {
  // Only the sizes are compared: into must also stand where the last draw() had it, or the old
  // picture would remain around the new part.
  if (frame_size != frame_size_ || Size{into.width, into.height} != shown_ || !holds_frame(frame)) {
    draw(frame, frame_size, into, target);
    return {0, 0, target.size.width, target.size.height};
  }
  return draw_part(frame, frame_size, changed, into, target);
}

Rect SharpScaler::draw_part(std::span<const std::uint8_t> frame, Size frame_size, Rect changed,
                            Rect into, const PixelBuffer& target) {
  take_sizes(frame_size, {into.width, into.height});
  if (changed.width <= 0 || changed.height <= 0 || !holds_frame(frame)) return {};
  const auto [first_column, end_column] =
      touching(across_, changed.x, changed.x + changed.width - 1);
  const auto [first_row, end_row] = touching(down_, changed.y, changed.y + changed.height - 1);
  const int left = std::max(into.x + first_column, 0);
  const int right = std::min(into.x + end_column, target.size.width);
  const int top = std::max(into.y + first_row, 0);
  const int bottom = std::min(into.y + end_row, target.size.height);
  if (left >= right || top >= bottom) return {};
  // The frame's pixels may have changed since the last call, so the cached rows no longer count.
  row_of_ = {-1, -1};
  const Rect block{left, top, right - left, bottom - top};
  draw_block(frame, into, target, block);
  return block;
}

void SharpScaler::draw_block(std::span<const std::uint8_t> frame, Rect into,
                             const PixelBuffer& target, Rect block) {
  // Taps count from the picture's left edge, the block from the target's: into.x at -10 and
  // block.x at 0 give from = 10.
  const int from = block.x - into.x;
  const int to = from + block.width;
  for (int y = block.y; y < block.y + block.height; ++y) {
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch +
                         static_cast<std::ptrdiff_t>(block.x);
    const SharpTap tap = down_[static_cast<std::size_t>(y - into.y)];
    const std::uint32_t* upper = scaled_row(frame, tap.index, from, to) + from;
    // The next screen row is not read here; below the last one there is none.
    if (tap.weight == 0) {
      std::copy_n(upper, block.width, out);
      continue;
    }
    const std::uint32_t* lower = scaled_row(frame, tap.index + 1, from, to) + from;
    for (int x = 0; x < block.width; ++x) {
      out[x] = upper[x] == lower[x] ? upper[x] : blend(upper[x], lower[x], tap.weight);
    }
  }
}

}  // namespace vemla::frontends
