#pragma once
// The engine's own position record: the base-3 index of every line (line_tables.h) and of the edge
// patterns (edge_indices.h) with disc counts, side to move, corner bookkeeping and two hash keys. The
// search works by copy-make: copy the parent's record into the child's slot and change the copy in
// place; nothing is ever undone.
#include <cstdint>

#include "engine/board/edge_indices.h"
#include "game/game_board.h"

namespace corvo {

constexpr std::uint8_t NO_CORNER = 66;  // cornerThreat / prevCornerThreat: no corner

// Invariant: every index equals the sum of digit x weight over its line's squares (edgeIndex over its
// pattern's), and the counts and keys match the discs. The side to move is not part of the keys
// (sideKeys folds it in).
struct EnginePosition {
  std::uint16_t rowIndex[9];     // row b at entry b (1…8); entry 0 stays 0
  std::uint16_t colIndex[9];     // column a at entry a (1…8); entry 0 stays 0
  std::uint16_t diagIndex[15];   // by diagonal number, the line's own index (no line base)
  std::uint16_t antiIndex[15];   // by anti-diagonal number
  std::uint16_t cornerIndex[4];  // 0 a1, 1 h8, 2 a8, 3 h1
  std::uint8_t discCount;
  std::uint8_t blackCount;       // WHITE discs = discCount - blackCount
  std::uint8_t sideToMove;       // WHITE or BLACK
  std::uint8_t spare;            // never read
  // Per edge (0 row 1, 1 row 8, 2 column a, 3 column h): 1 once a corner or X-square at an end of the
  // edge is occupied; never cleared.
  std::uint8_t edgeTouched[4];
  // The edge patterns' indices (edge_indices.h), in step with the discs like the line indices; right
  // after the fields above so that the step sums cover all the indices in one run of lanes.
  std::uint16_t edgeIndex[EDGE_LANES];
  // A corner the side that just moved can take next along the edge it just played on.
  std::uint8_t cornerThreat;
  // cornerThreat before the last move, or a corner the last move (on a C-square) opened to the opponent.
  std::uint8_t prevCornerThreat;
  std::int16_t staticEval;       // written by the shallow cut test; 0 after conversion
  // Never read; children carry it over. It makes the record 160 bytes, whole vectors: a copy of 156
  // ended in a vector store overlapping the one before, and evaluate's read of the edge lanes across
  // the two then waited for both to complete.
  std::uint32_t padding;
  // Last, as one aligned word: a child made by steps reads and stores both keys at once.
  std::uint32_t hashKey1;        // XOR of occupancy key 1 of every disc and WHITE key 1 of every WHITE disc
  std::uint32_t hashKey2;
};
static_assert(sizeof(EnginePosition) == 160);

// Slot codes of an EngineMove: per line kind two bits, 0 = the move flips nothing in that line,
// 1…3 = the move's slot in the mover's lineMoves entry for that line (flipBySlot pair code - 1).
constexpr int ROW_SLOT_SHIFT = 0;
constexpr int COL_SLOT_SHIFT = 2;
constexpr int DIAG_SLOT_SHIFT = 4;
constexpr int ANTI_SLOT_SHIFT = 6;

// square 0…63 | slotCodes: row bits 0-1, column 2-3, diagonal 4-5, anti-diagonal 6-7
struct EngineMove {
  std::uint8_t square;
  std::uint8_t slotCodes;
};
static_assert(sizeof(EngineMove) == 2);

// The move and the key move ordering sorts by.
struct MoveListEntry {
  EngineMove move;
  std::int16_t sortKey;
};
static_assert(sizeof(MoveListEntry) == 4);

// Square classes.
// cornerXClass: a1, b2 -> 1 (edges 0, 2); h1, g2 -> 2 (0, 3); a8, b7 -> 3 (1, 2); h8, g7 -> 4 (1, 3).
// edgeClass: b1…g1 -> 1 (row 1), b8…g8 -> 2 (row 8), a2…a7 -> 3 (column a), h2…h7 -> 4 (column h).
// cSquareClass: the C-squares b1, g1, b8, g8, a2, a7, h2, h7, with their edgeClass.
struct SquareClasses {
  std::uint8_t cornerX[64];
  std::uint8_t edge[64];
  std::uint8_t cSquare[64];
};
constexpr SquareClasses makeSquareClasses() {
  SquareClasses c{};
  for (int s = 0; s < 64; ++s) {
    const int col = s % 8, row = s / 8;
    const bool x = (col == 1 || col == 6) && (row == 1 || row == 6);
    const bool corner = (col == 0 || col == 7) && (row == 0 || row == 7);
    if (x || corner) c.cornerX[s] = static_cast<std::uint8_t>(1 + (col >= 4 ? 1 : 0) + (row >= 4 ? 2 : 0));
    const bool inner = col >= 1 && col <= 6, innerRow = row >= 1 && row <= 6;
    if (row == 0 && inner) c.edge[s] = 1;
    if (row == 7 && inner) c.edge[s] = 2;
    if (col == 0 && innerRow) c.edge[s] = 3;
    if (col == 7 && innerRow) c.edge[s] = 4;
    const bool nextToCorner = ((row == 0 || row == 7) && (col == 1 || col == 6)) ||
                              ((col == 0 || col == 7) && (row == 1 || row == 6));
    if (nextToCorner) c.cSquare[s] = c.edge[s];
  }
  return c;
}
inline constexpr SquareClasses squareClasses = makeSquareClasses();
inline constexpr const std::uint8_t* cornerXClass = squareClasses.cornerX;
inline constexpr const std::uint8_t* edgeClass = squareClasses.edge;
inline constexpr const std::uint8_t* cSquareClass = squareClasses.cSquare;

// The two edgeTouched flags of each cornerXClass value 1…4 (index 0 unused).
constexpr std::uint8_t CORNER_X_EDGES[5][2] = {{0, 0}, {0, 2}, {0, 3}, {1, 2}, {1, 3}};
// The corners at positions 1 and 8 of edge m = 1…4.
constexpr std::uint8_t EDGE_CORNERS[5][2] = {{0, 0}, {0, 7}, {56, 63}, {0, 56}, {7, 63}};

// Overwrites the whole record (spare byte and staticEval included) from the board.
void boardToPosition(const GameBoard& board, EnginePosition& position);

}  // namespace corvo
