// 100,000 random keys through the game, in sessions that end with a save or not and start again
// from the file, with the game's state and its picture checked as it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "draw/cell_marks.hpp"
#include "platform/pc.hpp"
#include "puzzle/clues.hpp"
#include "support/game_invariants.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla {
namespace {

namespace fs = std::filesystem;
using platform::HostKey;
using Kind = platform::HostKey::Kind;

// Divided evenly over the sessions: 100,000 / 4 gives each host 25,000 random keys of play. The
// keys for the title, the prompts and Esc come on top of these.
constexpr long kKeys = 100'000;
constexpr int kSessions = 4;
// The whole picture is compared this often (in keys of play); the state at every key.
constexpr long kPictureEvery = 97;
constexpr std::uint32_t kDefaultSeed = 19950403;

// Colour numbers as Display::pixel and the pixel spans give them; kActiveClue and kInactiveClue
// are compared with the colour that read_text reports.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kRed = 4;
constexpr int kGrey = 7;
constexpr int kActiveClue = 14;
constexpr int kInactiveClue = 8;
// Text rows and columns count from 1, in cells of 8 by 16 pixels. Row 24 therefore covers y 368 to
// 383, and the clue text, columns 8 to 39, covers x 56 to 311.
constexpr int kAcrossRow = 24;
constexpr int kDownRow = 28;
constexpr int kClueNumberColumn = 4;
constexpr int kClueTextColumn = 8;
constexpr int kClueTextWidth = 32;
// Leaves room for offsets from -32 to 31 around a letter's start pixel, in both directions.
constexpr int kGlyphSpan = 64;

// Names a key for the failure message. Printable ASCII appears in quotes, and other characters
// appear as their code, so that control bytes do not end up in the test's output.
std::string describe(HostKey key) {
  switch (key.kind) {
    case Kind::character:
      if (key.code >= 0x20 && key.code < 0x7F) return std::string("'") + char(key.code) + "'";
      return "char " + std::to_string(key.code);
    case Kind::extended:
      return "ext " + std::to_string(key.code);
    case Kind::keypad:
      return "keypad " + std::to_string(key.code);
    case Kind::num_lock:
      return "NumLock";
    case Kind::caps_lock:
      return "CapsLock";
    case Kind::close:
      return "close";
    case Kind::end_of_input:
      return "end of input";
  }
  return "?";
}

// One random key of play. Never Esc or close, which end the game; the session ends them itself.
HostKey random_key(std::mt19937& rng) {
  // The result is cast to eight bits, so n may be at most 256.
  const auto pick = [&rng](std::uint32_t n) { return static_cast<std::uint8_t>(rng() % n); };
  constexpr std::array<std::uint8_t, 4> kArrows{platform::scan::kUp, platform::scan::kDown,
                                                platform::scan::kLeft, platform::scan::kRight};
  constexpr std::string_view kClueKeys = "+-[]";
  // The limits below are cumulative, in thousandths: 300 letters, 50 spaces, 300 arrows, 80 keypad
  // keys, 10 each for NumLock and CapsLock, 100 clue keys, 5 slashes, 45 extended codes and 100
  // other characters. To change one share, shift all the limits after it.
  const std::uint32_t roll = rng() % 1000;
  if (roll < 300)
    return {Kind::character, static_cast<std::uint8_t>((pick(2) ? 'a' : 'A') + pick(26))};
  if (roll < 350) return {Kind::character, ' '};
  if (roll < 650) return {Kind::extended, kArrows[pick(4)]};
  if (roll < 730) return {Kind::keypad, pick(16)};
  if (roll < 740) return {Kind::num_lock, 0};
  if (roll < 750) return {Kind::caps_lock, 0};
  if (roll < 850) return {Kind::character, static_cast<std::uint8_t>(kClueKeys[pick(4)])};
  if (roll < 855) return {Kind::character, static_cast<std::uint8_t>(pick(2) ? '\\' : '/')};
  if (roll < 900) return {Kind::extended, pick(255)};
  // Any other character: digits, punctuation, Enter, Tab, Backspace, NUL, code page 437.
  std::uint8_t c = 27;
  while (c == 27) c = pick(256);
  // Starting c at 27, the code of Esc, forces a first draw, and the loop draws again whenever Esc
  // comes up. An Esc here could end the session before its keys of play are used up.
  return {Kind::character, c};
}

// The cell's interior on the screen: the box that the flood fill of its erase stays in.
struct Box {
  // The default box is empty: x2 and y2 lie below x1 and y1, so contains() is false for every
  // point.
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// What the picture must keep: the empty board as start-up drew it, and where each cell is.
struct Reference {
  // Taken at the first key of play of the first session, with the cursor on cell 1, so that cell's
  // bar is red here and may not be compared directly later.
  std::vector<std::uint8_t> pixels;
  // Cells are numbered from 1, so cell n is at index n - 1.
  std::array<Box, puzzle::kCellCount> cells{};
  std::vector<std::uint8_t> free;  // 1 where a pixel may change: cell interiors, clue texts
  // Each letter's blue pixels around its start pixel, in a square of kGlyphSpan pixels.
  std::array<std::array<bool, kGlyphSpan * kGlyphSpan>, 26> glyphs{};
};

// Where a letter drawn from start puts blue, as a glyph square; false outside the square.
bool glyph_blue(const Reference& ref, char letter, platform::Point start, int x, int y) {
  // Moves the start pixel to the middle of the square: x = start.x and y = start.y give dx = dy =
  // 32, which is index 32 * 64 + 32 = 2080. make_reference fills the squares with the same
  // offsets, so the two must change together.
  const int dx = x - start.x + kGlyphSpan / 2;
  const int dy = y - start.y + kGlyphSpan / 2;
  if (dx < 0 || dy < 0 || dx >= kGlyphSpan || dy >= kGlyphSpan) return false;
  // The letter must be 'A' to 'Z', since it is used as an index without a check. Callers have to
  // rule out the 0 of an empty cell first.
  return ref.glyphs[static_cast<std::size_t>(letter - 'A')]
                   [static_cast<std::size_t>(dy * kGlyphSpan + dx)];
}

// The interior of a cell from its letter's start point, four-connected up to the black lines.
Box cell_interior(const std::vector<std::uint8_t>& pixels, platform::Point seed) {
  // The box starts as the seed pixel alone. A seed on a black pixel leaves it that way, because
  // the fill then stops at once.
  Box box{seed.x, seed.y, seed.x, seed.y};
  std::vector<bool> seen(pixels.size());
  // An explicit stack rather than recursion, so a cell that is not closed, whose fill can spread
  // over much of the screen, does not exhaust the call stack.
  std::vector<platform::Point> todo{seed};
  while (!todo.empty()) {
    const platform::Point p = todo.back();
    todo.pop_back();
    // Neighbours are pushed without a range check, so this test has to come before the index is
    // computed.
    if (p.x < 0 || p.y < 0 || p.x >= platform::kScreenWidth || p.y >= platform::kScreenHeight) {
      continue;
    }
    const std::size_t i = static_cast<std::size_t>(p.y * platform::kScreenWidth + p.x);
    // A pixel can be pushed by several of its neighbours. Marking it seen makes it count once and
    // makes the loop end. Only black stops the fill, so it passes through the cursor bar whatever
    // the bar's colour.
    if (seen[i] || pixels[i] == kBlack) continue;
    seen[i] = true;
    box = {std::min(box.x1, p.x), std::min(box.y1, p.y), std::max(box.x2, p.x),
           std::max(box.y2, p.y)};
    todo.insert(todo.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
  }
  return box;
}

// The screen pixels of a cell's cursor bar: x to x + 12 on the board lines y and y + 1.
struct Bar {
  int x1, x2, y1, y2;  // y1 and y2 may be one screen row
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && (y == y1 || y == y2); }
};

// Converts the two opposite corners with the display's own mapping from board to screen. When both
// board lines fall on one screen row, y1 equals y2 and the bar is a single row.
Bar bar_of(const platform::Display& display, platform::Point cursor) {
  const platform::Point a = display.screen_point(cursor);
  const platform::Point b = display.screen_point({cursor.x + 12, cursor.y + 1});
  return {a.x, b.x, a.y, b.y};
}

// Hands the game random keys, answers its prompts, and checks the game as it asks for keys.
class SoakHost : public platform::Host {
 public:
  // The generator and the reference belong to the test and are held by reference: the random
  // sequence runs on from one session to the next, and the picture taken in the first session
  // serves the later ones. Both must outlive the host.
  SoakHost(std::mt19937& rng, long play_keys, bool num_lock, std::optional<Reference>& reference)
      : rng_(rng), play_keys_left_(play_keys), num_lock_(num_lock), reference_(reference) {}

  // Must be called before the game runs, because choose() reads game_ without a null check. It
  // cannot be a constructor argument, as the game is built on a Pc that already needs this host.
  void watch(const app::Game& game) { game_ = &game; }
  // The board the session must start with once the restore and its prompt are done.
  void expect_start(const puzzle::Board& board) { expected_start_ = board; }
  bool num_lock_at_start() const override { return num_lock_; }
  const std::string& fault() const { return fault_; }
  long keys() const { return keys_; }
  std::optional<char> save_answer() const { return save_answer_; }

  // A front end that shows again only the rectangles it is told changed.
  void present(const platform::Display& screen,
               std::span<const platform::PixelRect> changed) override {
    // Kept for next_key, which gets no display of its own. A present must therefore come before
    // the first waiting request for a key, and the display must stay alive as long as keys are
    // asked for.
    screen_ = &screen;
    for (const platform::PixelRect& r : changed) {
      for (int y = r.y; y < r.bottom(); ++y) {
        // Offset of the rectangle's first pixel in this row; the same offset serves source and
        // copy, as both hold full screen rows.
        const auto at = static_cast<std::ptrdiff_t>(y) * platform::kScreenWidth + r.x;
        std::copy_n(screen.pixels().begin() + at, r.width, shown_.begin() + at);
      }
    }
  }
  void ended(const platform::RunResult&) override {}
  std::optional<HostKey> next_key(bool wait) override {
    // A poll that does not wait gets nothing, and neither draws from the generator nor counts as a
    // key.
    if (!wait) return std::nullopt;
    // Counts all keys, prompts included, so it runs at keys 0, 97, 194 and so on. It comes before
    // choose(), so it sees what the previous keys left on the screen.
    if (keys_ % kPictureEvery == 0) check_shown(*screen_);
    const HostKey key = choose(*screen_);
    // A fault found by either check ends the input. The key just chosen is dropped before it is
    // logged or counted, so the message lists only keys that the game really received.
    if (!fault_.empty()) return HostKey::no_more_keys();
    last_keys_.push_back(key);
    if (last_keys_.size() > 16) last_keys_.pop_front();
    ++keys_;
    return key;
  }

 private:
  const platform::Display* screen_ = nullptr;
  // Starts as colour 0 everywhere, so whatever the game draws in another colour has to be
  // presented before the first comparison.
  std::vector<std::uint8_t> shown_ =
      std::vector<std::uint8_t>(platform::kScreenWidth * platform::kScreenHeight);

  void check_shown(const platform::Display& screen) {
    const std::span<const std::uint8_t> frame = screen.frame_pixels();
    const auto differs = std::mismatch(frame.begin(), frame.end(), shown_.begin());
    if (differs.first == frame.end()) return;
    const auto i = differs.first - frame.begin();
    fail("pixel (" + std::to_string(i % platform::kScreenWidth) + ", " +
         std::to_string(i / platform::kScreenWidth) +
         ") changed outside the rectangles presented as changed");
  }

  HostKey choose(const platform::Display& screen) {
    using app::WaitingFor;
    const auto character = [](char c) { return HostKey{Kind::character, std::uint8_t(c)}; };
    // The answer depends on what the game says it is waiting for, not on a fixed script, so an
    // unexpected prompt is still answered in a fitting way.
    switch (game_->waiting_for()) {
      case WaitingFor::title:
        return character(' ');
      case WaitingFor::continue_prompt:
        // Remembered because check_play expects a different board after continuing than after
        // starting anew.
        continued_ = rng_() % 2 == 0;
        return character(*continued_ ? (rng_() % 2 ? 'C' : 'c') : (rng_() % 2 ? 'R' : 'r'));
      case WaitingFor::save_prompt:
        // Three sessions in four save on average. The test reads this answer after the run to know
        // whether the file should have changed.
        save_answer_ = rng_() % 4 != 0 ? 'Y' : 'N';
        return character(*save_answer_);
      case WaitingFor::play:
        check_play(screen);
        // The state is checked before this, so the position left by the last random key is checked
        // too. With 25,000 keys left at the start, the 25,001st request in play gets Esc, and so
        // does each one after it.
        if (play_keys_left_-- <= 0) return character('\x1b');
        return random_key(rng_);
      default:  // the solution panel, the Not Saved! box: any key goes on
        return random_key(rng_);
    }
  }

  // A non-empty fault_ is the signal that next_key and the test look for. A later call replaces
  // the earlier message, so callers return after failing where one message is enough.
  void fail(std::string what) {
    std::string keys;
    for (HostKey k : last_keys_) keys += " " + describe(k);
    fault_ = "after key " + std::to_string(keys_) + ": " + what + "\n  last keys:" + keys;
  }

  void check_play(const platform::Display& screen) {
    const puzzle::Board& board = game_->board();
    if (std::string f = testing::board_fault(board); !f.empty()) return fail(f);
    if (std::string f = testing::clues_fault(game_->clues()); !f.empty()) return fail(f);
    // Set only until the first key of play, the one moment when the board can be compared with the
    // file before random keys alter it.
    if (expected_start_) {
      const puzzle::Board& start = *expected_start_;
      // continued_ stays empty if the game showed no prompt; that is not a renewal, so the letters
      // must then match the expected board.
      const bool renewed = continued_.has_value() && !*continued_;
      if (board.letters != (renewed ? puzzle::Board{}.letters : start.letters)) {
        return fail("the board at the start is not the saved game");
      }
      // Only a continued game returns to its saved cell. With a game saved on cell 17, 'C' must
      // lead to cell 17, while 'R' must lead to cell 1 and an empty board.
      const int cell = continued_.value_or(false) ? start.current_cell : 1;
      if (board.current_cell != cell) {
        return fail("the game starts on cell " + std::to_string(board.current_cell) + ", not " +
                    std::to_string(cell));
      }
      // Cleared so that later keys, which change the board, are not held against it.
      expected_start_.reset();
    }
    if (!reference_) {
      // The reference stands for an empty board with the cursor on cell 1, so a picture of any
      // other board would make the later comparisons wrong.
      if (board.letters != puzzle::Board{}.letters || board.current_cell != 1) {
        return fail("the first session does not start on an empty board");
      }
      reference_ = make_reference(screen);
      return;
    }
    // Counts checks of play in this session alone, so every session after the first has its
    // picture compared at its first key of play, straight after the restore.
    if (play_keys_seen_++ % kPictureEvery == 0) check_picture(screen);
  }

  Reference make_reference(const platform::Display& screen) {
    Reference ref;
    const std::span<const std::uint8_t> pixels = screen.pixels();
    ref.pixels.assign(pixels.begin(), pixels.end());
    ref.free.assign(ref.pixels.size(), 0);
    for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
      const platform::Point c = puzzle::cursor_position(cell);
      // The fill starts where the cell's letter starts, one to the right of the cursor position
      // and two up. check_picture uses the same point to place the glyph.
      const Box box = cell_interior(ref.pixels, screen.screen_point({c.x + 1, c.y - 2}));
      ref.cells[static_cast<std::size_t>(cell - 1)] = box;
      // A gap in the black lines lets the fill run into neighbouring cells, which shows as a box
      // more than 41 pixels wide or high.
      if (box.x2 - box.x1 > 40 || box.y2 - box.y1 > 40) {
        fail("cell " + std::to_string(cell) + "'s interior is not closed");
      }
      const Bar bar = bar_of(screen, c);
      // Pixels outside the boxes must not change, so a bar reaching out of its box would be
      // reported as damage to the board whenever the cursor moved.
      if (!box.contains(bar.x1, bar.y1) || !box.contains(bar.x2, bar.y2)) {
        fail("cell " + std::to_string(cell) + "'s bar leaves it");
      }
      for (int y = box.y1; y <= box.y2; ++y) {
        for (int x = box.x1; x <= box.x2; ++x) {
          ref.free[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = 1;
        }
      }
    }
    // The letters as they look drawn alone on an empty screen.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      platform::Display alone;
      const platform::Point start{320, 240};
      // Grey rather than blue, so the start pixel joins the glyph only if the letter itself draws
      // over it.
      alone.plot_point(start, kGrey);
      draw::draw_letter_in_current_cell(alone, draw::Variables{}, letter);
      for (int y = 0; y < platform::kScreenHeight; ++y) {
        for (int x = 0; x < platform::kScreenWidth; ++x) {
          if (alone.pixel(x, y) != kBlue) continue;
          const int dx = x - start.x + kGlyphSpan / 2;
          const int dy = y - start.y + kGlyphSpan / 2;
          // Reported here because glyph_blue answers false outside the square, and the missing
          // part would later look like stray blue in a cell.
          if (dx < 0 || dy < 0 || dx >= kGlyphSpan || dy >= kGlyphSpan) {
            fail(std::string("the glyph of ") + letter + " is larger than its square");
            continue;
          }
          ref.glyphs[static_cast<std::size_t>(letter - 'A')]
                    [static_cast<std::size_t>(dy * kGlyphSpan + dx)] = true;
        }
      }
    }
    for (int row : {kAcrossRow, kDownRow}) {
      for (int y = (row - 1) * 16; y < row * 16; ++y) {
        // From the number's first column to the end of the text, x 24 to 311. These pixels change
        // with the clue, so check_clue_boxes reads them as text instead.
        for (int x = (kClueNumberColumn - 1) * 8; x < (kClueTextColumn - 1 + kClueTextWidth) * 8;
             ++x) {
          ref.free[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = 1;
        }
      }
    }
    return ref;
  }

  void check_picture(const platform::Display& screen) {
    const Reference& ref = *reference_;
    const std::span<const std::uint8_t> pixels = screen.pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // Cell interiors and clue texts are judged further down; every other pixel must be as it was
      // on the empty board.
      if (ref.free[i] != 0 || pixels[i] == ref.pixels[i]) continue;
      const int x = static_cast<int>(i % platform::kScreenWidth);
      const int y = static_cast<int>(i / platform::kScreenWidth);
      return fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                  ") outside the cells is " + std::to_string(pixels[i]) + ", was " +
                  std::to_string(ref.pixels[i]));
    }
    const puzzle::Board& board = game_->board();
    for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
      const Box& box = ref.cells[static_cast<std::size_t>(cell - 1)];
      const platform::Point cursor = puzzle::cursor_position(cell);
      const Bar bar = bar_of(screen, cursor);
      const bool current = cell == board.current_cell;
      for (int y : {bar.y1, bar.y2}) {
        for (int x = bar.x1; x <= bar.x2; ++x) {
          const int colour = screen.pixel(x, y);
          // Red and current must go together, so this catches both a current cell without its bar
          // and an old bar left behind after a move.
          if ((colour == kRed) != current) {
            return fail("cell " + std::to_string(cell) + (current ? ", the current cell," : "") +
                        " has colour " + std::to_string(colour) + " at its bar pixel (" +
                        std::to_string(x) + ", " + std::to_string(y) + ")");
          }
        }
      }
      // A cell shows its letter's glyph and nothing else in blue; an empty cell looks as it did
      // on the empty board, but for its cursor bar.
      const char letter = board.letter(cell);
      const platform::Point start = screen.screen_point({cursor.x + 1, cursor.y - 2});
      for (int y = box.y1; y <= box.y2; ++y) {
        for (int x = box.x1; x <= box.x2; ++x) {
          const int colour = screen.pixel(x, y);
          const std::size_t i = static_cast<std::size_t>(y * platform::kScreenWidth + x);
          // With a letter, only blue is judged: it must be present exactly where the glyph has it.
          // In an empty cell the bar has its own case, because the reference shows it red in cell
          // 1 and the cursor has since moved; the remaining pixels must equal the reference.
          const bool ok = letter != 0 ? (colour == kBlue) == glyph_blue(ref, letter, start, x, y)
                          : bar.contains(x, y) ? colour == (current ? kRed : kGrey)
                                               : colour == ref.pixels[i];
          if (!ok) {
            return fail("cell " + std::to_string(cell) + " holding " +
                        (letter != 0 ? std::string(1, letter) : std::string("nothing")) +
                        " has colour " + std::to_string(colour) + " at (" + std::to_string(x) +
                        ", " + std::to_string(y) + "), where the empty board had " +
                        std::to_string(ref.pixels[i]));
          }
        }
      }
    }
    check_clue_boxes(screen);
  }

  // Each box shows its current clue, the one of the current direction in yellow.
  void check_clue_boxes(const platform::Display& screen) {
    const puzzle::ClueSelection& clues = game_->clues();
    struct Line {
      int row;
      int index;
      int number;
      bool active;
      const std::array<std::string_view, puzzle::kClueCount>& texts;
    };
    for (const Line& line :
         {Line{kAcrossRow, clues.across_index, clues.across_number,
               clues.direction == puzzle::Direction::across, puzzle::kAcrossClues},
          Line{kDownRow, clues.down_index, clues.down_number,
               clues.direction == puzzle::Direction::down, puzzle::kDownClues}}) {
      // The clue index counts from 1.
      std::string text(line.texts[static_cast<std::size_t>(line.index - 1)]);
      // Pads a short clue with spaces, so remains of a longer clue shown before are noticed, and
      // cuts a long one to the width of the box.
      text.resize(kClueTextWidth, ' ');
      std::string number = std::to_string(line.number);
      // Numbers are right-aligned in two columns: 7 is expected as " 7", 12 as "12".
      if (number.size() < 2) number = " " + number;
      const testing::CellText shown_text =
          testing::read_text(screen, line.row, kClueTextColumn, kClueTextWidth);
      const testing::CellText shown_number =
          testing::read_text(screen, line.row, kClueNumberColumn, 2);
      const int colour = line.active ? kActiveClue : kInactiveClue;
      if (shown_text.text != text || shown_number.text != number || shown_text.colour != colour ||
          shown_number.colour != colour) {
        return fail("clue box row " + std::to_string(line.row) + " shows \"" + shown_number.text +
                    " " + shown_text.text + "\" in colour " + std::to_string(shown_text.colour) +
                    ", expected \"" + number + " " + text + "\" in " + std::to_string(colour));
      }
    }
  }

  std::mt19937& rng_;
  long play_keys_left_;
  bool num_lock_;
  std::optional<Reference>& reference_;
  const app::Game* game_ = nullptr;
  std::optional<puzzle::Board> expected_start_;
  // Empty until the continue prompt has been answered in this session.
  std::optional<bool> continued_;
  // Empty if the session never reached the save prompt; the test then treats the file as
  // unchanged.
  std::optional<char> save_answer_;
  long keys_ = 0;
  long play_keys_seen_ = 0;
  std::deque<HostKey> last_keys_;
  std::string fault_;
};

TEST(Soak, HundredThousandRandomKeysKeepTheGameSound) {
  std::uint32_t seed = kDefaultSeed;
  // Text that does not begin with a number gives seed 0, as strtoul does.
  if (const char* env = std::getenv("VEMLA_SOAK_SEED")) seed = std::strtoul(env, nullptr, 10);
  SCOPED_TRACE("seed " + std::to_string(seed) +
               " (run again with VEMLA_SOAK_SEED=" + std::to_string(seed) + ")");
  // One folder for all the sessions, so each finds the file that an earlier one saved.
  const testing::TempFolder folder;
  const fs::path& dir = folder.path();

  // Seeded once for the whole test. A failure in a later session is repeated by running from the
  // first session with the same seed, not by starting at that session.
  std::mt19937 rng(seed);
  std::optional<Reference> reference;
  // The game the next session must find: the last one saved (with letters).
  std::optional<puzzle::Board> saved;
  long keys = 0;
  for (int session = 0; session < kSessions; ++session) {
    SCOPED_TRACE("session " + std::to_string(session + 1));
    SoakHost host(rng, kKeys / kSessions, session % 2 == 1, reference);
    platform::Pc pc(host, dir);
    app::Game game(pc);
    host.watch(game);
    // The first session needs no expected board, since check_play demands an empty one before it
    // takes the reference. Without a saved game, later sessions must start empty as well.
    if (session > 0) host.expect_start(saved.value_or(puzzle::Board{}));
    const app::RunResult result = game.run();
    keys += host.keys();
    // Checked first because a fault also cuts the input short, and its message tells more than a
    // failed check of how the run ended.
    ASSERT_EQ(host.fault(), "");
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exit_status, std::optional<int>(0));
    EXPECT_EQ(testing::directory_fault(dir), "");
    const puzzle::Board& board = game.board();
    // After any other answer, saved keeps its value, since the next session must still find the
    // earlier game.
    if (host.save_answer() == 'Y') {
      EXPECT_EQ(folder.get(testing::kSaveName), testing::saved_bytes(board));
      bool any = false;
      for (char c : board.letters) any = any || c != 0;
      // A board saved without letters counts as no game, so the next session is expected to start
      // from a default board rather than from this one's cursor cell.
      saved = any ? std::optional<puzzle::Board>(board) : std::nullopt;
    }
  }
  // Guards against sessions that end early without a fault, which would leave the test passing
  // after too few keys.
  EXPECT_GE(keys, kKeys);
}

}  // namespace
}  // namespace vemla
