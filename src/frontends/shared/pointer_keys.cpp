#include "frontends/shared/pointer_keys.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "app/prompts.hpp"
#include "platform/display.hpp"
#include "puzzle/cell_place.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/moves.hpp"
#include "screens/board_view.hpp"
#include "screens/clue_boxes.hpp"

namespace vemla::frontends {

namespace {

using app::WaitingFor;
using platform::HostKey;
using platform::Point;

// Any key will do where the game waits for one; Enter is one no player would mind.
constexpr HostKey kAnyKey = HostKey::typed(13);
constexpr HostKey kToggleDirection = HostKey::typed('[');

// A board point on the screen, mapped as the puzzle screen's board view maps it.
constexpr Point board_to_screen(Point board) {
  return platform::window_to_view_pixel(board, screens::kBoardWindowFirst,
                                        screens::kBoardWindowLast, screens::kBoardViewFirst,
                                        screens::kBoardViewLast);
}

// The grid's lines on the screen, the first of each cell's span of pixels: the columns' across,
// the rows' down, 14 each (the last closes the last cell).
struct GridLines {
  std::array<int, puzzle::kGridSize + 1> x;
  std::array<int, puzzle::kGridSize + 1> y;
};
constexpr GridLines kGridLines = [] {
  GridLines lines{};
  for (int k = 0; k <= puzzle::kGridSize; ++k) {
    const Point line = board_to_screen({screens::kGridLineX + screens::kCellPitch * k,
                                        screens::kGridLineY + screens::kCellPitch * k});
    lines.x[static_cast<std::size_t>(k)] = line.x;
    lines.y[static_cast<std::size_t>(k)] = line.y;
  }
  return lines;
}();

// The grid column or row (1..13) whose span holds the coordinate; the line before a cell counts
// as the cell's.
std::optional<int> grid_span(int coordinate, const std::array<int, puzzle::kGridSize + 1>& lines) {
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (coordinate >= lines[k - 1] && coordinate < lines[k]) return static_cast<int>(k);
  }
  return std::nullopt;
}

// The text cell under a point of the 640x480 screen, both from 1.
struct TextCellAt {
  int row;
  int column;
};
TextCellAt text_cell_at(Point p) {
  return {p.y / platform::kCellHeight + 1, p.x / platform::kCellWidth + 1};
}

bool inside(const screens::TextArea& area, TextCellAt cell) {
  return cell.row >= area.first_row && cell.row <= area.last_row &&
         cell.column >= area.first_column && cell.column <= area.last_column;
}

// The box of a prompt: its rows from the first prompt row, as wide as its widest row.
screens::TextArea prompt_area(std::span<const std::string_view> rows) {
  std::size_t width = 0;
  for (std::string_view row : rows) width = std::max(width, row.size());
  return {app::kPromptFirstRow, app::kPromptFirstRow + static_cast<int>(rows.size()) - 1,
          app::kPromptColumn, app::kPromptColumn + static_cast<int>(width) - 1};
}

// A prompt's two answers stand on one row, either side of a slash ("Y/N"): the box's part left
// of the slash answers the first, the part right of it the second, on that row and the rows
// beside it, so that a finger finds them too.
std::optional<HostKey> prompt_answer(std::span<const std::string_view> rows, Point p) {
  const TextCellAt cell = text_cell_at(p);
  const screens::TextArea box = prompt_area(rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t slash = rows[i].find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rows[i].size()) continue;
    const int row = app::kPromptFirstRow + static_cast<int>(i);
    const int slash_column = app::kPromptColumn + static_cast<int>(slash);
    const screens::TextArea line{row - 1, row + 1, box.first_column, box.last_column};
    if (!inside(line, cell) || cell.column == slash_column) return std::nullopt;
    const char answer = cell.column < slash_column ? rows[i][slash - 1] : rows[i][slash + 1];
    return HostKey::typed(static_cast<std::uint8_t>(answer));
  }
  return std::nullopt;
}

bool on_panel(Point p) {
  constexpr Point first = board_to_screen(screens::kPanelFirst);
  constexpr Point last = board_to_screen(screens::kPanelLast);
  return p.x >= first.x && p.x <= last.x && p.y >= first.y && p.y <= last.y;
}

PointerKeys keys_in_play(const GameView& game, PointerInput pointer) {
  using Kind = PointerInput::Kind;
  if (pointer.kind == Kind::wheel_up) return {HostKey::typed('-')};
  if (pointer.kind == Kind::wheel_down) return {HostKey::typed('+')};
  if (const std::optional<int> cell = cell_at(pointer.at)) {
    // A second click on the cell under the cursor switches Across and Down.
    if (*cell == game.current_cell) return {kToggleDirection};
    return arrows_between(game.current_cell, *cell);
  }
  const TextCellAt cell = text_cell_at(pointer.at);
  const bool across = game.direction == puzzle::Direction::across;
  if ((inside(screens::kAcrossBoxFrame, cell) && !across) ||
      (inside(screens::kDownBoxFrame, cell) && across)) {
    return {kToggleDirection};
  }
  return {};
}

}  // namespace

GameView view_of(const app::Game& game) {
  return {game.waiting_for(), game.board().current_cell, game.clues().direction};
}

std::optional<int> cell_at(Point p) {
  const std::optional<int> column = grid_span(p.x, kGridLines.x);
  const std::optional<int> row = grid_span(p.y, kGridLines.y);
  if (!column || !row) return std::nullopt;
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    const puzzle::CellPlace& place = puzzle::cell_place(cell);
    if (place.row == *row && place.column == *column) return cell;
  }
  return std::nullopt;  // a black square
}

PointerKeys arrows_between(int from_cell, int to_cell) {
  struct Move {
    int (*cell_after)(int cell);
    HostKey key;
  };
  // Tried in this order, so that of the shortest ways the same one is always taken.
  static constexpr std::array<Move, 4> kMoves{{
      {puzzle::cell_right_of, HostKey::extended_key(platform::scan::kRight)},
      {puzzle::cell_left_of, HostKey::extended_key(platform::scan::kLeft)},
      {puzzle::cell_below, HostKey::extended_key(platform::scan::kDown)},
      {puzzle::cell_above, HostKey::extended_key(platform::scan::kUp)},
  }};
  from_cell = puzzle::clamp_cell(from_cell);
  to_cell = puzzle::clamp_cell(to_cell);
  // Breadth first from the start: each cell reached notes the cell and the key it came by.
  struct Step {
    int from = 0;
    std::size_t move = 0;
  };
  std::array<Step, puzzle::kCellCount + 1> came_by{};
  came_by[static_cast<std::size_t>(from_cell)].from = from_cell;
  // Each cell joins the queue once, so the queue is the cells in the order they were reached.
  std::array<int, puzzle::kCellCount> queue{from_cell};
  std::size_t reached = 1;
  for (std::size_t next_out = 0;
       next_out < reached && came_by[static_cast<std::size_t>(to_cell)].from == 0; ++next_out) {
    const int cell = queue[next_out];
    for (std::size_t m = 0; m < kMoves.size(); ++m) {
      const int next = kMoves[m].cell_after(cell);
      Step& step = came_by[static_cast<std::size_t>(next)];
      if (step.from != 0) continue;
      step = {cell, m};
      queue[reached++] = next;
    }
  }
  // Back from the cell pointed at, then the right way round.
  std::array<HostKey, PointerKeys::kRoom> back{};
  std::size_t moves = 0;
  for (int cell = to_cell; cell != from_cell && moves < back.size(); ++moves) {
    const Step& step = came_by[static_cast<std::size_t>(cell)];
    back[moves] = kMoves[step.move].key;
    cell = step.from;
  }
  PointerKeys keys;
  while (moves > 0) keys.push_back(back[--moves]);
  return keys;
}

PointerKeys keys_for(const GameView& game, PointerInput pointer) {
  const bool press = pointer.kind == PointerInput::Kind::press;
  switch (game.waiting_for) {
    case WaitingFor::none:
      return {};
    case WaitingFor::play:
      return keys_in_play(game, pointer);
    case WaitingFor::title:
    case WaitingFor::farewell:
      if (press) return {kAnyKey};
      return {};
    case WaitingFor::solution:
      if (press && on_panel(pointer.at)) return {kAnyKey};
      return {};
    case WaitingFor::not_saved:
      if (press && inside(prompt_area(app::kNotSavedBox), text_cell_at(pointer.at))) {
        return {kAnyKey};
      }
      return {};
    case WaitingFor::save_prompt:
    case WaitingFor::continue_prompt: {
      const std::span<const std::string_view> rows =
          game.waiting_for == WaitingFor::save_prompt
              ? std::span<const std::string_view>(app::kSavePrompt)
              : std::span<const std::string_view>(app::kContinuePrompt);
      if (!press) return {};
      if (const std::optional<HostKey> answer = prompt_answer(rows, pointer.at)) return {*answer};
      return {};
    }
  }
  return {};
}

}  // namespace vemla::frontends
