// The crossword's clue texts, by clue index 1..29 (entry 0 is clue index 1).
#pragma once

#include <array>
#include <string_view>

#include "puzzle/grid.hpp"

namespace vemla::puzzle {

// Across clues; the comments give each clue's number and answer.
inline constexpr std::array<std::string_view, kClueCount> kAcrossClues{
    "Bench",                            // 1 SEAT
    "On top of",                        // 5 UPON
    "Instrument with pedals and keys",  // 9 PIANO
    "Word before tax or pitch",         // 10 SALES
    "Wobble on the brink",              // 12 TEETER
    "Close of a story",                 // 13 ENDING
    "Owns",                             // 15 HAS
    "Is dressed in",                    // 16 WEARS
    "Word of mild surprise",            // 18 GEE
    "Part of a play",                   // 19 ACT
    "Bowler or beret",                  // 20 HAT
    "Side in a match",                  // 21 TEAM
    "Word before dog or air",           // 23 HOT
    "Puts a question",                  // 25 ASKS
    "Issue of a magazine",              // 26 EDITION
    "Sibling from the same birth",      // 27 TWIN
    "Definite article",                 // 30 THE
    "Hand out cards",                   // 31 DEAL
    "Unit of electrical resistance",    // 35 OHM
    "Word before cream or cube",        // 36 ICE
    "Atlas page",                       // 37 MAP
    "Kinds or types",                   // 38 SORTS
    "Word before feeling or instinct",  // 42 GUT
    "Rubbed out",                       // 43 ERASED
    "Legal entitlements",               // 45 RIGHTS
    "Meadow",                           // 47 FIELD
    "Very angry",                       // 48 IRATE
    "Sports officials (abbr.)",         // 49 REFS
    "Netting",                          // 50 MESH
};

// Down clues; the comments give each clue's number and answer.
inline constexpr std::array<std::string_view, kClueCount> kDownClues{
    "Afternoon nap",         // 1 SIESTA
    "Have a meal",           // 2 EAT
    "Over again",            // 3 ANEW
    "Ripped",                // 4 TORE
    "Person at a keyboard",  // 5 USER
    "Skillets",              // 6 PANS
    "Elderly",               // 7 OLD
    "Horse sounds",          // 8 NEIGHS
    "Opposite of war",       // 9 PEACE
    "Creep quietly",         // 11 SNEAK
    "Not this",              // 12 THAT
    "Receives",              // 14 GETS
    "One more",              // 17 ANOTHER
    "Adult males",           // 22 MEN
    "Popular song",          // 23 HIT
    "Drawn game",            // 24 TIE
    "Plus",                  // 25 AND
    "Large heavy book",      // 27 TOME
    "Pier for ships",        // 28 WHARF
    "Weaken or damage",      // 29 IMPAIR
    "Next after seventh",    // 32 EIGHTH
    "Sharp and intense",     // 33 ACUTE
    "Allows",                // 34 LETS
    "Ego or identity",       // 38 SELF
    "Bookmaker's figures",   // 39 ODDS
    "Cut slightly",          // 40 TRIM
    "Father of a foal",      // 41 SIRE
    "Spot with the eyes",    // 44 SEE
    "Fuel for a car",        // 46 GAS
};

}  // namespace vemla::puzzle
