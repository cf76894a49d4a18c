#include "platform/display.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/font.hpp"

namespace vemla::platform {
namespace {

constexpr TextCell kBlankCell{' ', 0x07};

int colour_index(int c) { return std::clamp(c, 0, 15); }

// Row searches of the flood fill, eight pixels at a time where they can.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

std::uint64_t load_eight(const std::uint8_t* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Bit 7 of each byte of word that is zero, and no other bit (no carry crosses a byte).
std::uint64_t zero_bytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The words are loaded in memory order, so the first pixel is the lowest byte.
static_assert(std::endian::native == std::endian::little);
int first_byte(std::uint64_t bits) { return std::countr_zero(bits) / 8; }
int last_byte(std::uint64_t bits) { return 7 - std::countl_zero(bits) / 8; }

// The eight pixels of a glyph row as byte masks: 0xFF where bit 7 - i of the row is set.
constexpr std::array<std::array<std::uint8_t, kCellWidth>, 256> kGlyphRowMasks = [] {
  std::array<std::array<std::uint8_t, kCellWidth>, 256> masks{};
  for (std::size_t bits = 0; bits < masks.size(); ++bits) {
    for (std::size_t i = 0; i < kCellWidth; ++i) {
      masks[bits][i] = (bits & (0x80U >> i)) != 0 ? 0xFF : 0x00;
    }
  }
  return masks;
}();

// Whether a character's glyph has no pixel set.
bool blank_glyph(std::uint8_t c) {
  const auto rows = glyph_rows(c);
  return std::all_of(rows.begin(), rows.end(), [](std::uint8_t bits) { return bits == 0; });
}

// n pixels from p of one colour; the short runs of a fill in words, without a call.
void fill_bytes(std::uint8_t* p, int n, std::uint8_t value) {
  if (n >= 64) {
    std::memset(p, value, static_cast<std::size_t>(n));
    return;
  }
  const std::uint64_t word = kEveryByte * value;
  int i = 0;
  for (; i + 8 <= n; i += 8) std::memcpy(p + i, &word, sizeof word);
  if (i < n && n >= 8) {
    std::memcpy(p + n - 8, &word, sizeof word);  // the last eight, over some already done
  } else {
    for (; i < n; ++i) p[i] = value;
  }
}

// Characters in the font, side by side from the cell at `cell` on, in `ink` on colour 0. Spaces
// clear much of the screen's text: a blank glyph is only its background.
void draw_glyphs(std::uint8_t* cell, std::string_view text, std::uint8_t ink_colour) {
  static const std::array<bool, 256> kBlank = [] {
    std::array<bool, 256> blank{};
    for (std::size_t i = 0; i < blank.size(); ++i) {
      blank[i] = blank_glyph(static_cast<std::uint8_t>(i));
    }
    return blank;
  }();
  const std::uint64_t ink = kEveryByte * ink_colour;
  for (const char character : text) {
    const auto c = static_cast<std::uint8_t>(character);
    std::uint8_t* out = cell;
    if (kBlank[c]) {
      for (int i = 0; i < kCellHeight; ++i, out += kScreenWidth) std::memset(out, 0, kCellWidth);
    } else {
      for (const std::uint8_t bits : glyph_rows(c)) {
        const std::uint64_t row = load_eight(kGlyphRowMasks[bits].data()) & ink;
        std::memcpy(out, &row, sizeof row);
        out += kScreenWidth;
      }
    }
    cell += kCellWidth;
  }
}

// The first x in [from, to] whose pixel is value, or to + 1.
int first_of(const std::uint8_t* row, int from, int to, std::uint8_t value) {
  // The C library's search is the faster over a long way, a word at a time over a short one.
  if (to - from >= 64) {
    const void* found = std::memchr(row + from, value, static_cast<std::size_t>(to - from + 1));
    return found == nullptr ? to + 1
                            : static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
  }
  const std::uint64_t pattern = kEveryByte * value;
  int x = from;
  for (; x + 7 <= to; x += 8) {
    if (const std::uint64_t found = zero_bytes(load_eight(row + x) ^ pattern); found != 0) {
      return x + first_byte(found);
    }
  }
  while (x <= to && row[x] != value) ++x;
  return x;
}

// The last x in [from, to] whose pixel is value, or from - 1.
int last_of(const std::uint8_t* row, int from, int to, std::uint8_t value) {
  const std::uint64_t pattern = kEveryByte * value;
  int x = to;
  for (; x - 7 >= from; x -= 8) {
    if (const std::uint64_t found = zero_bytes(load_eight(row + x - 7) ^ pattern); found != 0) {
      return x - 7 + last_byte(found);
    }
  }
  while (x >= from && row[x] != value) --x;
  return x;
}

// The first x in [from, to] whose pixel is not value, or to + 1.
int first_not_of(const std::uint8_t* row, int from, int to, std::uint8_t value) {
  const std::uint64_t pattern = kEveryByte * value;
  int x = from;
  for (; x + 7 <= to; x += 8) {
    if (const std::uint64_t other = load_eight(row + x) ^ pattern; other != 0) {
      return x + first_byte(other);
    }
  }
  while (x <= to && row[x] == value) ++x;
  return x;
}

}  // namespace

Display::Display() : Display(kFillQueueCapacity) {}

Display::Display(std::size_t fill_queue_capacity)
    : pixels_(kPixelCount), fill_queue_(fill_queue_capacity) {
  set_screen_mode(ScreenMode::graphics);
}

void Display::painted(int x1, int y1, int x2, int y2) {
  const PixelRect rect{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
  // What was drawn is known at once, for the clears that follow.
  if (!within(rect, drawn_)) drawn_ = united(drawn_, rect);
  if (drawings_ > 0) {
    drawing_ = united(drawing_, rect);
  } else {
    damage_.add(rect);
  }
}

void Display::drawing_done() {
  damage_.add(drawing_);
  drawing_ = {};
}

void Display::clear_pixels() {
  // Outside what was drawn the pixels are 0 already.
  if (drawn_.empty()) return;
  damage_.add(drawn_);
  for (int y = drawn_.y; y < drawn_.bottom(); ++y) {
    std::memset(&pixels_[static_cast<std::size_t>(y * kScreenWidth + drawn_.x)], 0,
                static_cast<std::size_t>(drawn_.width));
  }
  drawn_ = {};
}

// --- Modes and views -------------------------------------------------------------------------

void Display::set_screen_mode(ScreenMode mode) {
  const ScreenMode before = mode_;
  view_x1_ = 0;
  view_y1_ = 0;
  view_x2_ = kScreenWidth - 1;
  view_y2_ = kScreenHeight - 1;
  mode_ = mode;
  cells_.fill(kBlankCell);
  stale_first_ = cells_.size();
  stale_last_ = 0;
  if (mode == ScreenMode::graphics) {
    // The whole screen to colour 0, which only the pixels drawn since the last clear need.
    clear_pixels();
  } else {
    // The blank cells are drawn over whatever was there when the picture is looked at, and the
    // pixels below the 400 lines of text are no part of it; the next graphics screen clears all.
    all_text_cells_changed();
    drawn_ = {0, 0, kScreenWidth, kScreenHeight};
  }
  // A new mode shows a new picture, of another height perhaps.
  if (mode != before) damage_.add({0, 0, kScreenWidth, kScreenHeight});
  window_ = false;
  foreground_ = mode == ScreenMode::text ? colour::kLightGrey : colour::kWhite;
  background_ = 0;
  drawing_colour_ = foreground_;
  text_row_ = 1;
  text_column_ = 1;
  reset_pen_and_turtle();
  changed();
}

void Display::set_view(Point a, Point b, std::optional<int> fill) {
  view_x1_ = std::clamp(std::min(a.x, b.x), 0, kScreenWidth - 1);
  view_x2_ = std::clamp(std::max(a.x, b.x), 0, kScreenWidth - 1);
  view_y1_ = std::clamp(std::min(a.y, b.y), 0, kScreenHeight - 1);
  view_y2_ = std::clamp(std::max(a.y, b.y), 0, kScreenHeight - 1);
  if (fill) {
    paint_rectangle(view_x1_, view_y1_, view_x2_, view_y2_, colour_index(*fill));
    changed();
  }
  reset_pen_and_turtle();
}

void Display::reset_view() { set_view({0, 0}, {kScreenWidth - 1, kScreenHeight - 1}); }

void Display::set_window(Point a, Point b) {
  window_ = true;
  win_x1_ = std::min(a.x, b.x);
  win_x2_ = std::max(a.x, b.x);
  win_y1_ = std::min(a.y, b.y);
  win_y2_ = std::max(a.y, b.y);
  logical_pen_ = {(win_x1_ + win_x2_) / 2, (win_y1_ + win_y2_) / 2};
}

void Display::reset_window() { window_ = false; }

void Display::reset_pen_and_turtle() {
  pen_ = {(view_x1_ + view_x2_) / 2, (view_y1_ + view_y2_) / 2};
  logical_pen_ = {(win_x1_ + win_x2_) / 2, (win_y1_ + win_y2_) / 2};
  turtle_ = TurtleState{};
}

Point Display::screen_point(Point logical) const {
  if (!window_) return {view_x1_ + logical.x, view_y1_ + logical.y};
  return window_to_view_pixel(logical, {win_x1_, win_y1_}, {win_x2_, win_y2_}, {view_x1_, view_y1_},
                              {view_x2_, view_y2_});
}

Point Display::logical_pen() const {
  return window_ ? logical_pen_ : Point{pen_.x - view_x1_, pen_.y - view_y1_};
}

bool Display::in_view(Point p) const {
  return p.x >= view_x1_ && p.x <= view_x2_ && p.y >= view_y1_ && p.y <= view_y2_;
}

// --- Pixel operations ------------------------------------------------------------------------

Point Display::take_point(Point logical, int colour) {
  const Point pixel = screen_point(logical);
  pen_ = pixel;
  logical_pen_ = logical;
  drawing_colour_ = colour;
  turtle_.frac_x = 128;
  turtle_.frac_y = 128;
  return pixel;
}

void Display::put_pixel(int x, int y, int c) {
  if (mode_ != ScreenMode::graphics || !in_view({x, y})) return;
  pixels_[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(c);
  painted(x, y, x, y);
}

void Display::paint_rectangle(int x1, int y1, int x2, int y2, int c) {
  if (mode_ != ScreenMode::graphics) return;
  int left = std::max(std::min(x1, x2), view_x1_);
  int right = std::min(std::max(x1, x2), view_x2_);
  int top = std::max(std::min(y1, y2), view_y1_);
  int bottom = std::min(std::max(y1, y2), view_y2_);
  if (left > right || top > bottom) return;
  if (c == 0) {
    // Outside what was drawn the pixels are 0 already.
    const bool all = left <= drawn_.x && right >= drawn_.right() - 1 && top <= drawn_.y &&
                     bottom >= drawn_.bottom() - 1;
    left = std::max(left, drawn_.x);
    right = std::min(right, drawn_.right() - 1);
    top = std::max(top, drawn_.y);
    bottom = std::min(bottom, drawn_.bottom() - 1);
    if (all) drawn_ = {};
    if (left > right || top > bottom) return;
    damage_.add({left, top, right - left + 1, bottom - top + 1});
  } else {
    painted(left, top, right, bottom);
  }
  for (int y = top; y <= bottom; ++y) {
    // memset rather than a byte loop: a checked build tests the span once, not each byte.
    std::memset(&pixels_[static_cast<std::size_t>(y * kScreenWidth + left)], c,
                static_cast<std::size_t>(right - left + 1));
  }
}

void Display::rasterise_line(Point a, Point b, int c) {
  if (mode_ != ScreenMode::graphics) return;
  // Every pixel of the line is in its box, and only those in the view are drawn.
  const int left = std::max(std::min(a.x, b.x), view_x1_);
  const int right = std::min(std::max(a.x, b.x), view_x2_);
  const int top = std::max(std::min(a.y, b.y), view_y1_);
  const int bottom = std::min(std::max(a.y, b.y), view_y2_);
  if (left > right || top > bottom) return;
  painted(left, top, right, bottom);
  // The boxes and the grid are rows and columns of pixels: the same pixels as a step-by-step line.
  if (a.y == b.y || a.x == b.x) {
    // A column is a byte a row: a call to fill each would cost several times the byte.
    std::uint8_t* at = pixels_.get() + static_cast<std::size_t>(top * kScreenWidth + left);
    const auto colour = static_cast<std::uint8_t>(c);
    for (int y = top; y <= bottom; ++y, at += kScreenWidth) {
      if (left == right) {
        *at = colour;
      } else {
        fill_bytes(at, right - left + 1, colour);
      }
    }
    return;
  }
  const auto pixel_colour = static_cast<std::uint8_t>(c);
  const int dx = std::abs(b.x - a.x);
  const int dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  for (Point p = a;;) {
    if (in_view(p)) pixels_[static_cast<std::size_t>(p.y * kScreenWidth + p.x)] = pixel_colour;
    if (p == b) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
}

void Display::plot_point(Point p, std::optional<int> colour) {
  const int c = colour_index(colour.value_or(foreground_));
  const Point pixel = take_point(p, c);
  put_pixel(pixel.x, pixel.y, c);
  changed();
}

void Display::draw_line(std::optional<Point> from, Point to, std::optional<int> colour) {
  const int c = colour_index(colour.value_or(foreground_));
  const Point a = from ? screen_point(*from) : pen_;
  const Point b = take_point(to, c);
  rasterise_line(a, b, c);
  changed();
}

void Display::draw_box(std::optional<Point> from, Point to, std::optional<int> colour) {
  const int c = colour_index(colour.value_or(foreground_));
  const Point a = from ? screen_point(*from) : pen_;
  const Point b = take_point(to, c);
  rasterise_line({a.x, a.y}, {b.x, a.y}, c);
  rasterise_line({b.x, a.y}, {b.x, b.y}, c);
  rasterise_line({b.x, b.y}, {a.x, b.y}, c);
  rasterise_line({a.x, b.y}, {a.x, a.y}, c);
  changed();
}

void Display::fill_box(std::optional<Point> from, Point to, std::optional<int> colour) {
  const int c = colour_index(colour.value_or(foreground_));
  const Point a = from ? screen_point(*from) : pen_;
  const Point b = take_point(to, c);
  paint_rectangle(a.x, a.y, b.x, b.y, c);
  changed();
}

void Display::line_pixels(Point a, Point b, int colour) {
  drawing_colour_ = colour_index(colour);
  rasterise_line(a, b, drawing_colour_);
  changed();
}

ErrorCode Display::fill_region(Point seed, int fill, std::optional<int> border) {
  const int f = colour_index(fill);
  const Point pixel = take_point(seed, f);
  return fill_pixels(pixel, f, border.value_or(f));
}

// The flood fill paints whole row spans and scans the rows above and below each one, first in,
// first out, from a ring of fixed size, so no fill can recurse or grow memory without bound.
ErrorCode Display::fill_pixels(Point seed, int fill, int border) {
  fill = colour_index(fill);
  border = colour_index(border);
  drawing_colour_ = fill;
  if (mode_ != ScreenMode::graphics) return ErrorCode::illegal_function_call;
  if (!in_view(seed) || pixel(seed.x, seed.y) == border) return ErrorCode::none;
  changed();

  // Everything the loop works with is a local of its own: the pixels it writes could be any
  // memory to the compiler, which would otherwise read each member and capture again after each.
  const auto fill_byte = static_cast<std::uint8_t>(fill);
  const auto border_byte = static_cast<std::uint8_t>(border);
  std::uint8_t* const pixels = pixels_.get();
  const int view_left = view_x1_;
  const int view_right = view_x2_;
  const int view_top = view_y1_;
  const int view_bottom = view_y2_;
  Span* const ring = fill_queue_.get();
  const std::size_t capacity = fill_queue_.size();
  std::size_t head = 0;  // the next span to take
  std::size_t tail = 0;  // where the next one goes
  std::size_t count = 0;
  ErrorCode result = ErrorCode::none;

  // Paints the non-border run through x on row y, and queues it when it held a pixel not of the
  // fill colour (the seed's always); after a border pixel at x - 1 the run starts at x. Returns
  // the run's right end, or -2 when the queue is full.
  const auto paint_and_queue = [pixels, view_left, view_right, fill_byte, border_byte, ring,
                                capacity](int y, int x, bool starts_at_x, bool always,
                                          const Span& parent, std::size_t& tail, std::size_t& count,
                                          int(&box)[4]) {
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * kScreenWidth;
    const int left = starts_at_x ? x : last_of(row, view_left, x, border_byte) + 1;
    const int right = first_of(row, x, view_right, border_byte) - 1;
    const int first_other = first_not_of(row, left, right, fill_byte);
    if (first_other <= right) {
      fill_bytes(row + first_other, right - first_other + 1, fill_byte);
      box[0] = std::min(box[0], first_other);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], right);
      box[3] = std::max(box[3], y);
    } else if (!always) {
      return right;
    }
    if (count == capacity) return -2;
    ring[tail] = {static_cast<std::int16_t>(y),
                  static_cast<std::int16_t>(left),
                  static_cast<std::int16_t>(right),
                  parent.y,
                  parent.x1,
                  parent.x2};
    tail = tail + 1 == capacity ? 0 : tail + 1;
    ++count;
    return right;
  };

  // What the fill painted (left, top, right, bottom), told once at its end.
  int box[4] = {kScreenWidth, kScreenHeight, -1, -1};
  if (paint_and_queue(seed.y, seed.x, false, true, Span{-1, -1, -1, -1, 0, -1}, tail, count, box) ==
      -2) {
    result = ErrorCode::out_of_memory;
  }
  while (result == ErrorCode::none && count > 0) {
    const Span span = ring[head];
    head = head + 1 == capacity ? 0 : head + 1;
    --count;
    for (int side = -1; side <= 1 && result == ErrorCode::none; side += 2) {
      const int y = span.y + side;
      if (y < view_top || y > view_bottom) continue;
      const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * kScreenWidth;
      // The parent's run holds no pixel left to paint, and borders it on both sides: the runs
      // of its row that the span reaches lie beside it. The same runs in the same order as a
      // search of the whole span, so the fill and its queue are as they were.
      const bool parents_row = y == span.parent_y;
      int from = span.x1;
      int to = parents_row ? std::min<int>(span.x2, span.parent_x1 - 1) : span.x2;
      for (int part = parents_row ? 2 : 1; part > 0; --part) {
        for (int x = first_not_of(row, from, to, border_byte); x <= to;) {
          const int right = paint_and_queue(y, x, x > from, false, span, tail, count, box);
          if (right == -2) {
            result = ErrorCode::out_of_memory;
            break;
          }
          x = first_not_of(row, right + 1, to, border_byte);
        }
        if (result != ErrorCode::none) break;
        from = std::max<int>(span.x1, span.parent_x2 + 1);
        to = span.x2;
      }
    }
  }
  if (box[0] <= box[2]) painted(box[0], box[1], box[2], box[3]);
  return result;
}

void Display::clear_view() {
  if (mode_ == ScreenMode::graphics) {
    paint_rectangle(view_x1_, view_y1_, view_x2_, view_y2_, 0);
  } else {
    cells_.fill({' ', attribute()});
    all_text_cells_changed();
  }
  reset_pen_and_turtle();
  changed();
}

void Display::clear_screen() {
  cells_.fill({' ', attribute()});
  if (mode_ == ScreenMode::graphics) {
    clear_pixels();
  } else {
    all_text_cells_changed();
  }
  text_row_ = 1;
  text_column_ = 1;
  changed();
}

// --- Colours and text ------------------------------------------------------------------------

void Display::set_colour(int foreground) { foreground_ = colour_index(foreground); }

void Display::set_colour(int foreground, int background) {
  foreground_ = colour_index(foreground);
  background_ = background & 7;
}

std::uint8_t Display::attribute() const {
  return static_cast<std::uint8_t>(background_ << 4 | foreground_);
}

void Display::set_text_position(int row, int column) {
  text_row_ = std::clamp(row, 1, text_rows());
  text_column_ = std::clamp(column, 1, kTextColumns);
}

void Display::write_text(std::string_view text) {
  const int row = text_row_;
  const int column = text_column_;
  put_text_characters(text);
  text_written(row, column, text.size());
  changed();
}

void Display::write_line(std::string_view text) {
  const int row = text_row_;
  const int column = text_column_;
  put_text_characters(text);
  text_written(row, column, text.size());
  text_line_end();
  changed();
}

// Where the characters went is told once for the whole text: within its row, the cells from the
// first to the last; else the rows from the first to the last (a scroll has told all).
void Display::text_written(int row, int column, std::size_t characters) {
  if (characters == 0) return;
  const int last_row = text_row_;
  if (last_row == row && column <= kTextColumns) {
    painted((column - 1) * kCellWidth, (row - 1) * kCellHeight, (text_column_ - 1) * kCellWidth - 1,
            row * kCellHeight - 1);
  } else {
    painted(0, (std::min(row, last_row) - 1) * kCellHeight, kScreenWidth - 1,
            std::max(row, last_row) * kCellHeight - 1);
  }
}

void Display::write_formatted_number(int n) {
  const std::string digits = std::to_string(n);
  if (digits.size() <= 2) {
    write_text(std::string(2 - digits.size(), ' ') + digits);
  } else {
    write_text("%" + digits);
  }
}

void Display::write_spaces(int n) {
  if (n > 0) write_text(std::string(static_cast<std::size_t>(n), ' '));
}

void Display::put_text_characters(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (text_column_ > kTextColumns) text_line_end();
    // The characters that go on this row: a cell and the next, without a wrap between.
    const std::size_t fit =
        std::min(text.size() - i, static_cast<std::size_t>(kTextColumns - text_column_ + 1));
    const std::string_view part = text.substr(i, fit);
    if (mode_ == ScreenMode::text) {
      const auto first =
          static_cast<std::size_t>((text_row_ - 1) * kTextColumns + text_column_ - 1);
      const std::uint8_t colours = attribute();
      for (std::size_t k = 0; k < part.size(); ++k) {
        cells_[first + k] = {static_cast<std::uint8_t>(part[k]), colours};
      }
      text_cells_changed(first, first + part.size() - 1);
    } else {
      draw_glyphs(pixels_.get() +
                      static_cast<std::size_t>((text_row_ - 1) * kCellHeight) * kScreenWidth +
                      static_cast<std::size_t>((text_column_ - 1) * kCellWidth),
                  part, static_cast<std::uint8_t>(foreground_));
    }
    text_column_ += static_cast<int>(fit);
    i += fit;
  }
}

void Display::draw_stale_text_cells() const {
  if (mode_ == ScreenMode::text) {
    for (std::size_t i = stale_first_; i <= stale_last_; ++i) draw_text_cell(i);
  }
  stale_first_ = cells_.size();
  stale_last_ = 0;
}

void Display::draw_text_cell(std::size_t index) const {
  const TextCell cell = cells_[index];
  const std::uint64_t ink = kEveryByte * static_cast<std::uint8_t>(cell.attribute & 0x0F);
  const std::uint64_t paper = kEveryByte * static_cast<std::uint8_t>(cell.attribute >> 4 & 0x07);
  std::uint8_t* out = pixels_.get() +
                      index / kTextColumns * kCellHeight * static_cast<std::size_t>(kScreenWidth) +
                      index % kTextColumns * kCellWidth;
  for (const std::uint8_t bits : glyph_rows(cell.character)) {
    const std::uint64_t mask = load_eight(kGlyphRowMasks[bits].data());
    const std::uint64_t row = (mask & ink) | (~mask & paper);
    std::memcpy(out, &row, sizeof row);
    out += kScreenWidth;
  }
}

void Display::all_text_cells_changed() {
  text_cells_changed(0, cells_.size() - 1);
  painted(0, 0, kScreenWidth - 1, kTextModeRows * kCellHeight - 1);
}

void Display::text_line_end() {
  text_column_ = 1;
  if (text_row_ < text_rows()) {
    ++text_row_;
  } else {
    scroll_text();
  }
}

void Display::scroll_text() {
  if (mode_ == ScreenMode::text) {
    std::copy(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kTextColumns, cells_.end(), kBlankCell);
    all_text_cells_changed();
    return;
  }
  constexpr auto kRowBytes = static_cast<std::size_t>(kCellHeight) * kScreenWidth;
  std::memmove(pixels_.get(), pixels_.get() + kRowBytes, kPixelCount - kRowBytes);
  std::memset(pixels_.get() + kPixelCount - kRowBytes, 0, kRowBytes);
  painted(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

// --- What the screen shows -------------------------------------------------------------------

TextCell Display::text_cell(int row, int column) const {
  if (row < 1 || row > kTextModeRows || column < 1 || column > kTextColumns) return kBlankCell;
  return cells_[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)];
}

std::vector<std::uint8_t> Display::frame() const {
  const std::span<const std::uint8_t> shown = frame_pixels();
  return {shown.begin(), shown.end()};
}

}  // namespace vemla::platform
