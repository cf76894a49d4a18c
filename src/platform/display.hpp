// The software VGA: graphics mode 12 (640x480, 16 colours) and text mode 0 (80x25 cells),
// with the views, windows, primitives, flood fill and text that the game draws with.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/damage.hpp"
#include "platform/error.hpp"
#include "platform/point.hpp"

namespace vemla::platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kTextColumns = 80;
inline constexpr int kGraphicsTextRows = 30;  // 8x16 cells on the 640x480 screen
inline constexpr int kTextModeRows = 25;      // mode 0, shown as 640x400 pixels
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

// The two screen modes the game uses, by the numbers the original sets them with.
enum class ScreenMode : std::uint8_t {
  text = 0,       // 80x25 character cells, shown as 640x400 pixels
  graphics = 12,  // 640x480 pixels in 16 colours
};

// Pending spans the flood fill can hold; a fill that needs more stops with out_of_memory.
inline constexpr std::size_t kFillQueueCapacity = 16384;

// The drawing-command interpreter's state that outlives a string. It lives here because the
// display resets it (set view, reset view, clear view, set screen mode).
struct TurtleState {
  int scale = 0;        // 0: no scale, else 1..255 (4 is the identity)
  bool turned = false;  // a turn angle is set
  float cos_c = 1.0F;   // c = cos(angle)
  float coef_g = 0.0F;  // g = -sin(angle) * aspect
  float coef_h = 0.0F;  // h = sin(angle) / aspect
  int frac_x = 128;     // sub-pixel fractions of the pen point, in 1/256 pixel
  int frac_y = 128;
};

// One character cell of text mode: code page 437 character and attribute (background << 4 | fg).
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(TextCell, TextCell) = default;
};

class Display {
 public:
  Display();  // mode 12, cleared
  // With a flood-fill queue of another size than kFillQueueCapacity (tests of its overflow).
  explicit Display(std::size_t fill_queue_capacity);

  // --- Modes and views ---------------------------------------------------------------------
  // Clears, whole-screen view, no window, foreground 15 (text mode: 7 on 0), text cursor home,
  // turtle reset.
  void set_screen_mode(ScreenMode mode);
  ScreenMode screen_mode() const { return mode_; }

  // Corners are sorted; with a fill colour the view is painted. Resets the pen and the turtle.
  void set_view(Point a, Point b, std::optional<int> fill = std::nullopt);
  void reset_view();
  void set_window(Point a, Point b);  // logical corners of the view
  void reset_window();

  // --- Pixel operations: points are logical (window) or view pixels ----------------------------
  // Each sets the drawing colour to its colour, moves the pen point (and the logical pen) to its
  // last point and sets the turtle's fractions to one half. They draw nothing in text mode.
  void plot_point(Point p, std::optional<int> colour = std::nullopt);
  void draw_line(std::optional<Point> from, Point to, std::optional<int> colour = std::nullopt);
  void draw_box(std::optional<Point> from, Point to, std::optional<int> colour = std::nullopt);
  void fill_box(std::optional<Point> from, Point to, std::optional<int> colour = std::nullopt);
  // Border omitted: equals fill. Returns none, or out_of_memory when pending spans overflow (what
  // was painted stays); illegal_function_call in text mode.
  ErrorCode fill_region(Point seed, int fill, std::optional<int> border = std::nullopt);
  void clear_view();    // the view to colour 0
  void clear_screen();  // the whole screen to colour 0

  // The logical pen point, for points given relative to it.
  Point logical_pen() const;

  // --- Colours and text ----------------------------------------------------------------------
  void set_colour(int foreground);                  // 0..15
  void set_colour(int foreground, int background);  // text mode pair; background keeps 3 bits
  int foreground() const { return foreground_; }
  void set_text_position(int row, int column);  // 1-based
  int text_row() const { return text_row_; }
  // 81 after a character in column 80: the row wraps only when the next character comes.
  int text_column() const { return text_column_; }
  // Text ignores views and windows; in graphics mode it paints its whole 8x16 cell.
  void write_text(std::string_view text);
  // The text, then the line end: the cursor goes to column 1 of the next row (scrolling at the
  // bottom).
  void write_line(std::string_view text);
  void write_formatted_number(int n);  // right-aligned in two cells: " 1", "50"
  void write_spaces(int n);

  // --- Screen pixels, for the drawing-command interpreter --------------------------------------
  Point pen_pixel() const { return pen_; }
  void set_pen_pixel(Point p) { pen_ = p; }
  int drawing_colour() const { return drawing_colour_; }
  void set_drawing_colour(int c) { drawing_colour_ = c; }
  TurtleState& turtle() { return turtle_; }
  const TurtleState& turtle() const { return turtle_; }
  // A line between two screen pixels, both ends drawn, clipped to the view; sets the drawing
  // colour, the pen stays.
  void line_pixels(Point a, Point b, int colour);
  // The flood fill from a screen pixel; nothing when outside the view or on the border colour.
  // Sets the drawing colour; the pen stays.
  ErrorCode fill_pixels(Point seed, int fill, int border);
  bool in_view(Point screen_pixel) const;
  // A logical point (window coordinates, or view pixels without a window) as a screen pixel.
  Point screen_point(Point logical) const;

  // --- What the screen shows -----------------------------------------------------------------
  // The picture as palette indices, row after row: 640x480 in mode 12, 640x400 (the cells drawn
  // in the font) in mode 0, in the first rows; the rows below those hold nothing shown.
  int pixel(int x, int y) const {
    draw_text_cells();
    return pixels_[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  std::span<const std::uint8_t> pixels() const {
    draw_text_cells();
    return {pixels_.get(), kPixelCount};
  }
  TextCell text_cell(int row, int column) const;  // mode 0, 1-based
  // The picture as it is shown: 640 x frame_height(), without a copy.
  std::span<const std::uint8_t> frame_pixels() const {
    return pixels().first(static_cast<std::size_t>(kScreenWidth * frame_height()));
  }
  std::vector<std::uint8_t> frame() const;  // the same, copied
  int frame_height() const {
    return mode_ == ScreenMode::text ? kTextModeRows * kCellHeight : kScreenHeight;
  }
  // Grows on every change of the picture, so a front end presents only when it moved.
  std::uint64_t generation() const { return generation_; }
  // Where the picture changed since forget_damage(): each changed pixel is in one of these.
  const Damage& damage() const { return damage_; }
  void forget_damage() { damage_.clear(); }

  // While one lives, the display is drawn in many small pieces (a drawing-command string's
  // lines), and where they went is told once, at its end, as one rectangle.
  class Drawing {
   public:
    explicit Drawing(Display& display) : display_(display) { ++display_.drawings_; }
    ~Drawing() {
      if (--display_.drawings_ == 0) display_.drawing_done();
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

   private:
    Display& display_;
  };

 private:
  // A run of pixels on one screen row, waiting in the flood fill's queue.
  struct Span {
    std::int16_t y;
    std::int16_t x1;
    std::int16_t x2;
    // The run it was found from, on the row above or below (none for the seed's): painted
    // already, so the search of that row skips it.
    std::int16_t parent_y;
    std::int16_t parent_x1;
    std::int16_t parent_x2;
  };

  void reset_pen_and_turtle();
  void put_pixel(int x, int y, int c);                          // clipped to the view
  void paint_rectangle(int x1, int y1, int x2, int y2, int c);  // clipped to the view
  void rasterise_line(Point a, Point b, int c);
  // Moves both pens to a point given to a pixel operation; returns its screen pixel.
  Point take_point(Point logical, int colour);
  void put_text_characters(std::string_view text);  // from the cursor on, wrapping
  void text_line_end();
  void scroll_text();
  int text_rows() const { return mode_ == ScreenMode::text ? kTextModeRows : kGraphicsTextRows; }
  std::uint8_t attribute() const;
  void changed() { ++generation_; }
  // Pixels x1..x2, y1..y2 (inclusive, on the screen) were written.
  void painted(int x1, int y1, int x2, int y2);
  void clear_pixels();  // all of them to colour 0
  // Tells where `characters` written from (row, column) on went.
  void text_written(int row, int column, std::size_t characters);
  // Mode 0 draws its cells in the font only when the picture is looked at: a run that shows no
  // text screen (a script that writes no frame) never draws one.
  void text_cells_changed(std::size_t first, std::size_t last) {
    stale_first_ = std::min(stale_first_, first);
    stale_last_ = std::max(stale_last_, last);
  }
  void all_text_cells_changed();  // and the picture's damage
  void draw_text_cells() const {
    if (stale_first_ <= stale_last_) draw_stale_text_cells();
  }
  void draw_stale_text_cells() const;
  void draw_text_cell(std::size_t index) const;

  static constexpr std::size_t kPixelCount = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

  // Zeroed memory from calloc, which costs nothing for fresh pages; copied as a value.
  template <typename T>
  class ZeroedArray {
   public:
    explicit ZeroedArray(std::size_t size)
        : size_(size), data_(static_cast<T*>(std::calloc(size == 0 ? 1 : size, sizeof(T)))) {
      if (!data_) throw std::bad_alloc();
    }
    ZeroedArray(const ZeroedArray& other) : ZeroedArray(other.size_) {
      std::copy_n(other.data_.get(), size_, data_.get());
    }
    ZeroedArray& operator=(const ZeroedArray& other) {
      if (this != &other) *this = ZeroedArray(other);
      return *this;
    }
    ZeroedArray(ZeroedArray&&) noexcept = default;
    ZeroedArray& operator=(ZeroedArray&&) noexcept = default;
    ~ZeroedArray() = default;
    T* get() const { return data_.get(); }
    T& operator[](std::size_t i) const { return data_[i]; }
    std::size_t size() const { return size_; }

   private:
    struct Free {
      void operator()(T* p) const { std::free(p); }
    };
    std::size_t size_;
    std::unique_ptr<T[], Free> data_;
  };

  ScreenMode mode_ = ScreenMode::graphics;
  // Mutable for the text cells drawn when the picture is looked at.
  mutable ZeroedArray<std::uint8_t> pixels_;
  mutable std::size_t stale_first_ = kTextColumns * kTextModeRows;  // the cells not drawn yet
  mutable std::size_t stale_last_ = 0;
  // Every pixel outside it is colour 0, so that a clear paints only what was drawn.
  PixelRect drawn_;
  Damage damage_;
  int drawings_ = 0;   // Drawing objects alive
  PixelRect drawing_;  // what they drew
  void drawing_done();
  std::array<TextCell, kTextColumns * kTextModeRows> cells_{};
  int foreground_ = 15;
  int background_ = 0;
  int drawing_colour_ = 15;
  Point pen_{};
  Point logical_pen_{};
  int view_x1_ = 0, view_y1_ = 0, view_x2_ = kScreenWidth - 1, view_y2_ = kScreenHeight - 1;
  bool window_ = false;
  int win_x1_ = 0, win_y1_ = 0, win_x2_ = 0, win_y2_ = 0;
  int text_row_ = 1;
  int text_column_ = 1;  // 81: the row is full and the next character wraps
  TurtleState turtle_{};
  std::uint64_t generation_ = 0;
  ZeroedArray<Span> fill_queue_;  // a ring, allocated once
};

// The colours of the standard 16-colour palette, by index.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace colour

// The standard 16-colour palette as 0xRRGGBB, by index.
inline constexpr std::array<std::uint32_t, 16> kPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace vemla::platform
