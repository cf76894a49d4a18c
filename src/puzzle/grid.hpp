// The one crossword's fixed grid: its black squares, its words and their numbers.
#pragma once

#include <array>
#include <string_view>

namespace vemla::puzzle {

inline constexpr int kGridSize = 13;
inline constexpr int kCellCount = 125;
inline constexpr int kClueCount = 29;

// The black-square map, grid row 1 at the top: '#' is a black square, '.' a white cell.
// White cells are numbered 1..125 in reading order.
inline constexpr std::array<std::string_view, kGridSize> kBlackSquareMap{
    "##....#....##",  //
    "#.....#.....#",  //
    "......#......",  //
    "...#.....#...",  //
    "...###.###...",  //
    "....#...#....",  //
    "###.......###",  //
    "....#...#....",  //
    "...###.###...",  //
    "...#.....#...",  //
    "......#......",  //
    "#.....#.....#",  //
    "##....#....##",  //
};

// One word of the puzzle: its printed clue number, the cell that carries the number,
// that cell's grid row and column, and the word's length in cells.
struct Word {
  int number;
  int first_cell;
  int row;
  int column;
  int length;
};

// The Across words by clue index 1..29 (entry 0 is clue index 1).
inline constexpr std::array<Word, kClueCount> kAcrossWords{{
    {1, 1, 1, 3, 4},      {5, 5, 1, 8, 4},      {9, 9, 2, 2, 5},      {10, 14, 2, 8, 5},
    {12, 19, 3, 1, 6},    {13, 25, 3, 8, 6},    {15, 31, 4, 1, 3},    {16, 34, 4, 5, 5},
    {18, 39, 4, 11, 3},   {19, 42, 5, 1, 3},    {20, 46, 5, 11, 3},   {21, 49, 6, 1, 4},
    {23, 53, 6, 6, 3},    {25, 56, 6, 10, 4},   {26, 60, 7, 4, 7},    {27, 67, 8, 1, 4},
    {30, 71, 8, 6, 3},    {31, 74, 8, 10, 4},   {35, 78, 9, 1, 3},    {36, 82, 9, 11, 3},
    {37, 85, 10, 1, 3},   {38, 88, 10, 5, 5},   {42, 93, 10, 11, 3},  {43, 96, 11, 1, 6},
    {45, 102, 11, 8, 6},  {47, 108, 12, 2, 5},  {48, 113, 12, 8, 5},  {49, 118, 13, 3, 4},
    {50, 122, 13, 8, 4},
}};

// The Down words by clue index 1..29 (entry 0 is clue index 1).
inline constexpr std::array<Word, kClueCount> kDownWords{{
    {1, 1, 1, 3, 6},      {2, 2, 1, 4, 3},      {3, 3, 1, 5, 4},      {4, 4, 1, 6, 4},
    {5, 5, 1, 8, 4},      {6, 6, 1, 9, 4},      {7, 7, 1, 10, 3},     {8, 8, 1, 11, 6},
    {9, 9, 2, 2, 5},      {11, 18, 2, 12, 5},   {12, 19, 3, 1, 4},    {14, 30, 3, 13, 4},
    {17, 36, 4, 7, 7},    {22, 52, 6, 4, 3},    {23, 53, 6, 6, 3},    {24, 55, 6, 8, 3},
    {25, 56, 6, 10, 3},   {27, 67, 8, 1, 4},    {28, 68, 8, 2, 5},    {29, 69, 8, 3, 6},
    {32, 75, 8, 11, 6},   {33, 76, 8, 12, 5},   {34, 77, 8, 13, 4},   {38, 88, 10, 5, 4},
    {39, 89, 10, 6, 4},   {40, 91, 10, 8, 4},   {41, 92, 10, 9, 4},   {44, 99, 11, 4, 3},
    {46, 104, 11, 10, 3},
}};

}  // namespace vemla::puzzle
