#include "frontends/exports/ipuz_file.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "puzzle/edition.hpp"

namespace vemla::frontends::exports {
namespace {

using Json = nlohmann::ordered_json;

// The format's default block, written out so that a reader need not know it; an empty cell of
// the puzzle is the default 0.
constexpr std::string_view kBlock = "#";

Json grid_of(const auto& value_of) {
  Json rows = Json::array();
  for (const auto& row : kSquares) {
    Json values = Json::array();
    for (const Square& square : row) values.push_back(value_of(square));
    rows.push_back(std::move(values));
  }
  return rows;
}

Json clue_list(Direction direction) {
  Json list = Json::array();
  for (const Clue& clue : clues(direction)) list.push_back(Json::array({clue.number, clue.text}));
  return list;
}

// The format writes dates as mm/dd/yyyy.
std::string ipuz_date() {
  char text[11];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", puzzle::kMonth, puzzle::kDay, puzzle::kYear);
  return text;
}

}  // namespace

std::string build_ipuz_file(const Letters& letters, bool with_saved) {
  Json ipuz;
  ipuz["version"] = "http://ipuz.org/v2";
  ipuz["kind"] = Json::array({"http://ipuz.org/crossword#1"});
  ipuz["title"] = std::string(puzzle::kCrosswordName) + " " + std::string(puzzle::kVolume);
  ipuz["author"] = puzzle::kMaker;
  ipuz["copyright"] = puzzle::kCopyright;
  ipuz["date"] = ipuz_date();
  ipuz["notes"] = std::string(puzzle::kVolume) + ", " + std::string(puzzle::kDate);
  ipuz["origin"] = "Vemla";
  ipuz["block"] = kBlock;
  ipuz["dimensions"] = {{"width", puzzle::kGridSize}, {"height", puzzle::kGridSize}};
  ipuz["puzzle"] = grid_of([](const Square& square) -> Json {
    if (square.black) return kBlock;
    return square.number;  // 0, the empty cell, where no word starts
  });
  ipuz["solution"] = grid_of([](const Square& square) -> Json {
    if (square.black) return kBlock;
    return std::string(1, square.solution);
  });
  if (with_saved) {
    // An empty cell is an empty string, as apps that keep a solver's place write it.
    ipuz["saved"] = grid_of([&letters](const Square& square) -> Json {
      if (square.black) return kBlock;
      const char letter = player_letter(letters, square);
      return letter != 0 ? std::string(1, letter) : std::string();
    });
  }
  ipuz["clues"] = {{"Across", clue_list(Direction::across)}, {"Down", clue_list(Direction::down)}};
  return ipuz.dump() + "\n";
}

}  // namespace vemla::frontends::exports
