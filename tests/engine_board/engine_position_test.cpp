// The engine position: conversion, generation order and promotion, make-move edge cases, keys.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/board/hash_keys.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "game/rules.h"
#include "tests/engine_board/board_fixtures.h"

using namespace corvo;

namespace {

int sq(const char* text) { return squareFromText(text); }

struct Generated {
  int result;
  int count;
  MoveListEntry list[MOVE_LIST_SIZE];
};
Generated generate(const GameBoard& board, int preferred = NO_PREFERRED) {
  Generated g;
  g.result = generateMoves(positionOf(board), board.side, g.list, g.count, preferred);
  return g;
}

int codesIn(EngineMove m) {
  int lines = 0;
  for (int shift : {ROW_SLOT_SHIFT, COL_SLOT_SHIFT, DIAG_SLOT_SHIFT, ANTI_SLOT_SHIFT}) lines += ((m.slotCodes >> shift) & 3) != 0;
  return lines;
}

}  // namespace

// The start converts to four discs, two BLACK, no edge touched, no threats, BLACK to move.
TEST(EnginePosition, ConvertsTheStart) {
  const EnginePosition p = positionOf(startBoard());
  EXPECT_EQ(p.discCount, 4);
  EXPECT_EQ(p.blackCount, 2);
  EXPECT_EQ(p.sideToMove, BLACK);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(p.edgeTouched[e], 0);
  EXPECT_EQ(p.cornerThreat, NO_CORNER);
  EXPECT_EQ(p.prevCornerThreat, NO_CORNER);
  EXPECT_EQ(p.staticEval, 0);
  // row 4 holds d4 WHITE (position 4) and e4 BLACK (position 5)
  EXPECT_EQ(p.rowIndex[4], 1 * 27 + 2 * 81);
  EXPECT_EQ(p.rowIndex[0], 0);
  EXPECT_EQ(p.colIndex[0], 0);
}

// From the start BLACK's moves come as c4 (row 4), d3 (column d), f5 (row 5), e6 (column e).
TEST(EnginePosition, StartMovesInScanOrder) {
  const Generated g = generate(startBoard());
  ASSERT_EQ(g.result, 1);
  ASSERT_EQ(g.count, 4);
  const char* order[] = {"c4", "d3", "f5", "e6"};
  const int shifts[] = {ROW_SLOT_SHIFT, COL_SLOT_SHIFT, ROW_SLOT_SHIFT, COL_SLOT_SHIFT};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.list[i + 1].move.square, sq(order[i])) << i;
    EXPECT_EQ(g.list[i + 1].move.slotCodes, 1 << shifts[i]) << order[i];
  }
}

// A move flipping along two lines carries both codes and makeMove matches the converted result.
TEST(EnginePosition, TwoLineMoveCarriesTwoCodes) {
  const GameBoard board = boardWith({{"c1", WHITE}, {"c2", BLACK}, {"a3", WHITE}, {"b3", BLACK}}, WHITE);
  const Generated g = generate(board);
  ASSERT_EQ(g.count, 1);
  EXPECT_EQ(g.list[1].move.square, sq("c3"));
  EXPECT_EQ(codesIn(g.list[1].move), 2);
  EnginePosition p = positionOf(board);
  makeMove(p, g.list[1].move, WHITE);
  const GameBoard after = boardWith({{"c1", WHITE}, {"c2", WHITE}, {"a3", WHITE}, {"b3", WHITE}, {"c3", WHITE}}, BLACK);
  EXPECT_TRUE(sameDiscFields(p, positionOf(after)));
}

// Corners come right behind the preferred move, a1 before h8; an illegal preferred square returns 0
// and the corners then start at entry 1.
TEST(EnginePosition, CornersArePromoted) {
  // BLACK can take a1 (over b2) and h8 (over g7), and play e3 (over e4... via d4) among others.
  const GameBoard board = boardWith({{"b2", WHITE}, {"c3", BLACK}, {"g7", WHITE}, {"f6", BLACK}, {"d4", WHITE},
                                     {"d5", BLACK}},
                                    BLACK);
  Generated g = generate(board, sq("d3"));
  ASSERT_EQ(g.result, 1);
  ASSERT_GE(g.count, 3);
  EXPECT_EQ(g.list[1].move.square, sq("d3"));
  EXPECT_EQ(g.list[2].move.square, sq("a1"));
  EXPECT_EQ(g.list[3].move.square, sq("h8"));

  g = generate(board, sq("h1"));  // empty, but no move for BLACK
  EXPECT_EQ(g.result, 0);
  EXPECT_EQ(g.list[1].move.square, sq("a1"));
  EXPECT_EQ(g.list[2].move.square, sq("h8"));
  EXPECT_EQ(g.count, generate(board).count);

  g = generate(board, sq("a1"));
  EXPECT_EQ(g.result, 1);
  EXPECT_EQ(g.list[1].move.square, sq("a1"));
  EXPECT_EQ(g.list[2].move.square, sq("h8"));
}

// makeMoveAt refuses occupied squares, squares that flip nothing, squares off the board and colours
// other than WHITE and BLACK, without touching a byte.
TEST(EnginePosition, MakeMoveAtRefusesWithoutChange) {
  const EnginePosition start = positionOf(startBoard());
  struct Case {
    int square;
    int colour;
  } cases[] = {{sq("d4"), BLACK}, {sq("e4"), BLACK}, {sq("a1"), BLACK}, {sq("c4"), WHITE},
               {64, BLACK},       {-1, BLACK},       {sq("c4"), 0},     {sq("c4"), 3}};
  for (const Case& c : cases) {
    EnginePosition p = start;
    EXPECT_EQ(makeMoveAt(p, c.square, c.colour), 0) << c.square << " " << c.colour;
    EXPECT_EQ(std::memcmp(&p, &start, sizeof p), 0) << c.square << " " << c.colour;
  }
  EnginePosition p = start;
  EXPECT_EQ(makeMoveAt(p, sq("c4"), BLACK), 1);
  EXPECT_EQ(p.sideToMove, WHITE);
  EXPECT_EQ(p.discCount, 5);
  EXPECT_EQ(p.blackCount, 4);
}

// A WHITE move on the C-square b1 that opens a1 to BLACK along row 1 records a1 as the previous threat.
TEST(EnginePosition, CSquareMoveOpensTheCornerToTheOpponent) {
  // row 1: a1 empty, b1 (WHITE plays), c1 BLACK, d1 WHITE, e1 BLACK
  const GameBoard board = boardWith({{"c1", BLACK}, {"d1", WHITE}, {"e1", BLACK}}, WHITE);
  for (int way = 0; way < 2; ++way) {
    EnginePosition p = positionOf(board);
    ASSERT_EQ(p.cornerThreat, NO_CORNER);
    if (way == 0) {
      const Generated g = generate(board);
      int i = 1;
      while (i <= g.count && g.list[i].move.square != sq("b1")) ++i;
      ASSERT_LE(i, g.count);
      makeMove(p, g.list[i].move, WHITE);
    } else {
      ASSERT_EQ(makeMoveAt(p, sq("b1"), WHITE), 1);
    }
    EXPECT_EQ(p.cornerThreat, NO_CORNER);
    EXPECT_EQ(p.prevCornerThreat, sq("a1"));
  }
}

// The side to move folds into the lookup keys: BLACK adds the two constants, WHITE adds nothing.
TEST(EnginePosition, SideKeys) {
  EnginePosition p = positionOf(startBoard());
  p.hashKey1 = 0xffffffffu;
  p.hashKey2 = 5;
  std::uint32_t k1, k2;
  sideKeys(p, BLACK, k1, k2);
  EXPECT_EQ(k1, 314720u);  // wraps around
  EXPECT_EQ(k2, 3214526u);
  sideKeys(p, WHITE, k1, k2);
  EXPECT_EQ(k1, 0xffffffffu);
  EXPECT_EQ(k2, 5u);
}

// The keys come from the generator seeded with 1001, four overlapping 15-bit draws per key, in the
// order WHITE 1, WHITE 2, occupancy 1, occupancy 2 per square.
TEST(EnginePosition, HashKeysFromTheSeededGenerator) {
  initBoardTables();
  const std::uint32_t* a1 = lineTables.squareInfo[0];
  EXPECT_EQ(a1[INFO_WHITE_KEY1], 0x3548bdd6u);
  EXPECT_EQ(a1[INFO_WHITE_KEY2], 0x58602103u);
  EXPECT_EQ(a1[INFO_OCCUPIED_KEY1], 0xc800a0ffu);
  EXPECT_EQ(a1[INFO_OCCUPIED_KEY2], 0x29181cd6u);
  EXPECT_EQ(lineTables.squareInfo[1][INFO_WHITE_KEY1], 0xd030257bu);
  EXPECT_EQ(lineTables.squareInfo[1][INFO_OCCUPIED_KEY2], 0x64401246u);
  EXPECT_EQ(lineTables.squareInfo[0][14], 0u);
  // the keys of a converted board: occupancy of every disc, WHITE keys of WHITE discs
  const EnginePosition p = positionOf(boardWith({{"a1", WHITE}, {"b1", BLACK}}, BLACK));
  EXPECT_EQ(p.hashKey1, 0x3548bdd6u ^ 0xc800a0ffu ^ 0x7223c040u);
}

// A list holds more moves than any position has: a set-up position with 35 moves for BLACK (more than
// the 33 known from play) is listed whole, with nothing written past the list.
TEST(EnginePosition, ManyMovesFitTheList) {
  const GameBoard board =
      boardOf("---------OX-OOO-XOO-XXO--X-O-XX--O--OXO--OX-XX---OXOOOO---------", BLACK);
  ASSERT_EQ(countLegalMoves(board, BLACK), 35);
  MoveListEntry lists[2][MOVE_LIST_SIZE];
  std::memset(lists, 0xa5, sizeof lists);
  int count = 0;
  generateMoves(positionOf(board), BLACK, lists[0], count, NO_PREFERRED);
  EXPECT_EQ(count, 35);
  EXPECT_LT(count, MOVE_LIST_SIZE);
  for (const MoveListEntry& e : lists[1]) EXPECT_EQ(e.move.square, 0xa5);
}
