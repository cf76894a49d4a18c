// The game's vector font: letter and digit glyphs, and the clue-number rows of the grid.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/display.hpp"

namespace vemla::draw {

// "A" to "Z". Each starts at the bottom row of the letter and covers the 13 rows above it.
inline constexpr std::array<std::string_view, 26> kLetterGlyphs{
    "br2u5nr8u3e4f4d8",                  // A
    "br2r4e2u2h2nl4e2u2h2l4d12",         // B
    "br3r4e2u1bu7u1h1l5g2d8f2",          // C
    "br2r6e3u6h3l5nl1d12",               // D
    "br2nr6u6nr4u6r6",                   // E
    "br2u6nr4u6r6",                      // F
    "br4bu4u1r4d3g2l4h2u8e2r5f1d1",      // G
    "br2u6nr6u6br6d12",                  // H
    "br5r1nr1u12nl1r1",                  // I
    "br2bu3r1nr1d2f1r2e1u11nl2r1",       // J
    "br1r1u6r1ne6r2f4d2bl1bh6u6l1",      // K
    "br8nu2l6nu1br1u12l1d1",             // L
    "br2u12bd1f4e4nu1d11",               // M
    "br2u12bd2f8nu10d2",                 // N
    "br3r4e2u8h2l4g2d8f2",               // O
    "br4u12r5f1d4g1l5",                  // P
    "br3nh1r4e2u8h2l4g2d8f1e2r3f3",      // Q
    "br4u12r5f1d4g1l5f6",                // R: the P and its leg
    "br2bu3d1f2r4e2u2h2l4h2u2e2r4f2d1",  // S
    "br2bu11u1r8d1bl4nu1d11nl1r1",       // T
    "br2bu2nu10f2r4e2u10",               // U
    "br2bu4nu8f4e4u8",                   // V
    "br2bu1nu11f1e3f3e1u11",             // W
    "br2u2e8u2bl8d2f8d2",                // X
    "br2bu12d4f3d5nl1r1br2bu12d4g3",     // Y
    "br2bu11u1r8d2g8d2r8u1",             // Z
};
static_assert(kLetterGlyphs['R' - 'A'].starts_with(kLetterGlyphs['P' - 'A']) &&
              kLetterGlyphs['R' - 'A'].substr(kLetterGlyphs['P' - 'A'].size()) == "f6");

constexpr std::string_view letter_glyph(char letter) {
  return kLetterGlyphs[static_cast<std::size_t>(letter - 'A')];
}

struct DigitGlyph {
  std::string_view commands;
  int advance;  // the pen's move to the right, onto the start of the next digit
};

// "1" to "9", then "0"; 7 rows high from the start row up.
inline constexpr std::array<DigitGlyph, 10> kDigitGlyphs{{
    {"bu5e1d6nl1r1br2", 4},                        // 1
    {"bu1e3u1h1l1g1d1bd3d1r3br2", 5},              // 2
    {"bu5e1r1f1d1g1nl1f1d1g1l1h1bd1br5", 5},       // 3
    {"bu3nr4e3d6nl1r1br2", 6},                     // 4
    {"bu6nr3d2r2f1d2g1l1nh1br4", 5},               // 5
    {"bu2e1r1f1d1g1l1h1u1u3e1r1bd6br3", 5},        // 6
    {"bu6r3d1g3d2br5", 5},                         // 7
    {"br1r1e1u1h1nl1e1u1h1l1g1d1f1g1d1f1br4", 5},  // 8
    {"bu1f1r1e1u4h1l1g1d1f1r1e1bd4br2", 5},        // 9
    {"bu1u4e1r1f1d4g1l1h1bd1br5", 5},              // 0
}};

constexpr const DigitGlyph& digit_glyph(int digit) {
  return kDigitGlyphs[static_cast<std::size_t>((digit + 9) % 10)];
}

// One clue number of a row: the number, the blank move to the right that follows it ("br"
// spacer, 0 after the last), the x at which its digits start and the grid column of its cell.
struct RowNumber {
  int number = 0;  // 0: unused slot
  int spacer = 0;
  int start_x = 0;
  int column = 0;
};

inline constexpr int kMostNumbersInRow = 8;

struct ClueNumberRow {
  platform::Point start;  // board point: the left end of the digits' base line
  std::array<RowNumber, kMostNumbersInRow> numbers;
};

// The grid rows 1 to 13, each drawn as "c0" and its numbers joined with their spacers.
// clang-format off
inline constexpr std::array<ClueNumberRow, 13> kClueNumberRows{{
    {{62, 25},  {{{1, 20, 62, 3}, {2, 18, 86, 4}, {3, 19, 109, 5}, {4, 42, 133, 6},
                  {5, 20, 181, 8}, {6, 19, 206, 9}, {7, 18, 230, 10}, {8, 0, 253, 11}}}},
    {{38, 48},  {{{9, 138, 38, 2}, {10, 87, 181, 8}, {11, 0, 277, 12}}}},
    {{14, 72},  {{{12, 158, 14, 1}, {13, 111, 181, 8}, {14, 0, 301, 13}}}},
    {{14, 96},  {{{15, 86, 14, 1}, {16, 39, 109, 5}, {17, 87, 157, 7}, {18, 0, 253, 11}}}},
    {{14, 120}, {{{19, 230, 14, 1}, {20, 0, 253, 11}}}},
    {{14, 144}, {{{21, 62, 14, 1}, {22, 38, 85, 4}, {23, 38, 133, 6}, {24, 37, 181, 8},
                  {25, 0, 229, 10}}}},
    {{85, 168}, {{{26, 0, 85, 4}}}},
    {{14, 192}, {{{27, 14, 14, 1}, {28, 13, 38, 2}, {29, 62, 61, 3}, {30, 86, 133, 6},
                  {31, 15, 229, 10}, {32, 14, 253, 11}, {33, 14, 277, 12}, {34, 0, 301, 13}}}},
    {{14, 217}, {{{35, 229, 14, 1}, {36, 0, 253, 11}}}},
    {{14, 241}, {{{37, 85, 14, 1}, {38, 14, 109, 5}, {39, 38, 133, 6}, {40, 13, 181, 8},
                  {41, 37, 205, 9}, {42, 0, 252, 11}}}},
    {{13, 265}, {{{43, 60, 13, 1}, {44, 84, 84, 4}, {45, 36, 180, 8}, {46, 0, 227, 10}}}},
    {{36, 289}, {{{47, 133, 36, 2}, {48, 0, 180, 8}}}},
    {{60, 313}, {{{49, 110, 60, 3}, {50, 0, 181, 8}}}},
}};
// clang-format on

// The string that draws grid row 1..13's clue numbers from its start point.
std::string_view clue_number_row_string(int row);
// "c0" and the digit glyphs of clue number 1..50, drawn from the start of its first digit.
std::string_view clue_number_string(int number);

// A cell's clue number and the board point its first digit starts from.
struct CellNumber {
  int number;
  platform::Point start;
};
std::optional<CellNumber> clue_number_of_cell(int cell);

}  // namespace vemla::draw
