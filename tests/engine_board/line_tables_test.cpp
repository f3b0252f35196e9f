// The line tables: geometry, the listed entries, and agreement of every line configuration with the rules.
#include <gtest/gtest.h>

#include <set>

#include "engine/board/line_tables.h"
#include "engine/board/hash_keys.h"
#include "game/rules.h"
#include "tests/engine_board/board_fixtures.h"

using namespace corvo;

namespace {

class LineTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initBoardTables(); }
  const LineTables& t = lineTables;
};

// Index of a line from its digits, position 1 first.
int indexOf(std::initializer_list<int> digits) {
  int index = 0, weight = 1;
  for (int d : digits) {
    index += d * weight;
    weight *= 3;
  }
  return index;
}

const std::uint8_t* whiteSlots(const LineTables& t, int ext) { return t.lineMoves[ext] + lineMovesOffset(WHITE); }
const std::uint8_t* blackSlots(const LineTables& t, int ext) { return t.lineMoves[ext] + lineMovesOffset(BLACK); }

}  // namespace

// An empty 8-square line has no moves, no ranges, and its first empty position is 1.
TEST_F(LineTablesTest, EmptyLineHasNothing) {
  for (int k = 0; k < 8; ++k) EXPECT_EQ(t.lineMoves[0][k], 0);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(t.flipBySlot[0][k], 0);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(t.flipByPos[0][k], 0);
  EXPECT_EQ(t.flipCountWhite[0], 0);
  EXPECT_EQ(t.flipCountBlack[0], 0);
  EXPECT_EQ(t.firstEmpty[0], 1);
  EXPECT_EQ(t.firstEmpty[6560], 0);  // all eight occupied
}

// Diagonals of length 1 and 2 read at base 0 never offer a move at their own positions.
TEST_F(LineTablesTest, ShortDiagonalsNeverYieldAMove) {
  for (int index = 0; index < 9; ++index) {
    for (int p = 1; p <= 2; ++p) {
      for (int colour : {WHITE, BLACK}) {
        const std::uint8_t* r = t.flipByPos[index] + flipByPosOffset(colour) + 2 * p - 2;
        EXPECT_EQ(r[0], 0) << index << " " << p;
        EXPECT_EQ(r[1], 0) << index << " " << p;
      }
    }
  }
}

// Length 4: WHITE, BLACK, BLACK, empty. WHITE takes position 4 flipping 2 and 3; BLACK has nothing.
TEST_F(LineTablesTest, ShortLineUsesItsOwnBlock) {
  const int index = indexOf({WHITE, BLACK, BLACK, EMPTY});
  const int ext = lineBase(4) + index;
  EXPECT_EQ(whiteSlots(t, ext)[0], 4);
  EXPECT_EQ(whiteSlots(t, ext)[1], 0);
  EXPECT_EQ(blackSlots(t, ext)[0], 0);
  EXPECT_EQ(t.flipBySlot[ext][0], 2);
  EXPECT_EQ(t.flipBySlot[ext][1], 4);
  EXPECT_EQ(t.flipByPos[index][2 * 4 - 2], 2);  // read at the own index in the length-8 block
  EXPECT_EQ(t.flipByPos[index][2 * 4 - 1], 4);
  EXPECT_EQ(t.flipCountWhite[ext], 2);
  EXPECT_EQ(t.flipCountBlack[ext], 0);
  // Empty, empty, BLACK, WHITE: read as an 8-square line BLACK could play position 5, beyond the end
  // of the short line; its own block knows no such move.
  const int edge = indexOf({EMPTY, EMPTY, BLACK, WHITE});
  EXPECT_EQ(blackSlots(t, edge)[0], 5);
  EXPECT_EQ(blackSlots(t, lineBase(4) + edge)[0], 0);
  EXPECT_EQ(t.flipCountBlack[lineBase(4) + edge], 0);
}

// Positions 1, 4, 8 empty, BLACK on 2, 5, 7, WHITE on 3, 6: WHITE fills all three slots, farTakeable.
TEST_F(LineTablesTest, ThreeSlotsAndFarTakeable) {
  const int index = indexOf({EMPTY, BLACK, WHITE, EMPTY, BLACK, WHITE, BLACK, EMPTY});
  EXPECT_EQ(whiteSlots(t, index)[0], 1);
  EXPECT_EQ(whiteSlots(t, index)[1], 4);
  EXPECT_EQ(whiteSlots(t, index)[2], 8);
  EXPECT_EQ(t.lineMoves[index][3], 0);
  EXPECT_EQ(t.diagX[index][3], 19683);
  EXPECT_EQ(t.diagX[index][2], 19683);  // and position 1 next to BLACK's d2, for the same reason
  EXPECT_EQ(t.xSafe[index], 0);
  EXPECT_EQ(t.mobilityScore[index], 15 - 5 * (blackSlots(t, index)[0] != 0) - 5 * (blackSlots(t, index)[1] != 0) -
                                        5 * (blackSlots(t, index)[2] != 0));
}

// The quiet edge's inner index is not asked for with a disc on position 1 or 8, the second line's
// middle not with one on 2 or 7: those entries hold 0, the others the positions' own index.
TEST_F(LineTablesTest, UnaskedEntriesAreZero) {
  for (int i = 0; i < 6561; ++i) {
    const int d1 = i % 3, d2 = i / 3 % 3, d7 = i / 729 % 3, d8 = i / 2187;
    if (d1 != EMPTY || d8 != EMPTY) EXPECT_EQ(t.quietEdge[i].inner, 0) << i;
    else EXPECT_EQ(t.quietEdge[i].inner, i / 3 % 729) << i;
    if (d2 != EMPTY || d7 != EMPTY) EXPECT_EQ(t.quietEdge[i].secondMiddle, 0) << i;
    else EXPECT_EQ(t.quietEdge[i].secondMiddle, i / 9 % 81 * 729) << i;
    EXPECT_EQ(t.touchedEdge[i].low243, 243 * t.touchedEdge[i].low) << i;
    EXPECT_EQ(t.touchedEdge[i].high243, 243 * t.touchedEdge[i].high) << i;
  }
  const int inner = indexOf({EMPTY, WHITE, BLACK, EMPTY, EMPTY, EMPTY, BLACK, EMPTY});
  EXPECT_EQ(t.quietEdge[inner].inner, 1 + 2 * 3 + 2 * 243);
}

// e4 feeds row 4 with 81, column 5 with 27, diagonal 8 with 27, anti-diagonal 7 with 81, no block.
TEST_F(LineTablesTest, SquareInfoOfE4) {
  const std::uint32_t* info = t.squareInfo[squareFromText("e4")];
  EXPECT_EQ(info[INFO_ROW], 4u);
  EXPECT_EQ(info[INFO_ROW_WEIGHT], 81u);
  EXPECT_EQ(info[INFO_COLUMN], 5u);
  EXPECT_EQ(info[INFO_COLUMN_WEIGHT], 27u);
  EXPECT_EQ(info[INFO_DIAG], 8u);
  EXPECT_EQ(info[INFO_DIAG_WEIGHT], 27u);
  EXPECT_EQ(info[INFO_ANTI], 7u);
  EXPECT_EQ(info[INFO_ANTI_WEIGHT], 81u);
  EXPECT_EQ(info[INFO_CORNER], 0u);
  EXPECT_EQ(info[INFO_CORNER_WEIGHT], 0u);
}

// Each corner block lists its nine squares from digit 3^0 to 3^8 as the block table gives them.
TEST_F(LineTablesTest, CornerBlocksFollowTheirTable) {
  const char* blocks[4][9] = {{"a1", "b1", "c1", "a2", "b2", "c2", "a3", "b3", "c3"},
                              {"h8", "g8", "f8", "h7", "g7", "f7", "h6", "g6", "f6"},
                              {"a8", "b8", "c8", "a7", "b7", "c7", "a6", "b6", "c6"},
                              {"h1", "g1", "f1", "h2", "g2", "f2", "h3", "g3", "f3"}};
  int inBlocks = 0;
  for (int block = 0; block < 4; ++block) {
    for (int k = 0; k < 9; ++k) {
      const std::uint32_t* info = t.squareInfo[squareFromText(blocks[block][k])];
      EXPECT_EQ(info[INFO_CORNER], static_cast<std::uint32_t>(block)) << blocks[block][k];
      EXPECT_EQ(info[INFO_CORNER_WEIGHT], static_cast<std::uint32_t>(pow3[k + 1])) << blocks[block][k];
    }
  }
  for (int s = 0; s < 64; ++s) inBlocks += t.squareInfo[s][INFO_CORNER_WEIGHT] != 0;
  EXPECT_EQ(inBlocks, 36);
}

// Every square sits at its position in each of its lines, and the square maps lead back to it.
TEST_F(LineTablesTest, SquareMapsInvertPositions) {
  std::set<int> rows, cols, diags, antis;
  for (int s = 0; s < 64; ++s) {
    const std::uint32_t* info = t.squareInfo[s];
    const std::uint32_t* pos = t.squarePos[s];
    EXPECT_EQ(t.rowSquare[8 * info[INFO_ROW] + pos[3]], s);
    EXPECT_EQ(t.colSquare[8 * info[INFO_COLUMN] + pos[1]], s);
    EXPECT_EQ(t.diagSquare[8 * info[INFO_DIAG] + pos[5]], s);
    EXPECT_EQ(t.antiSquare[8 * info[INFO_ANTI] + pos[7]], s);
    EXPECT_EQ(info[INFO_DIAG_WEIGHT], static_cast<std::uint32_t>(pow3[pos[5]]));
    EXPECT_EQ(info[INFO_ANTI_WEIGHT], static_cast<std::uint32_t>(pow3[pos[7]]));
    EXPECT_LE(pos[5], static_cast<std::uint32_t>(diagLength(static_cast<int>(info[INFO_DIAG]))));
    EXPECT_LE(pos[7], static_cast<std::uint32_t>(diagLength(static_cast<int>(info[INFO_ANTI]))));
    EXPECT_TRUE(diags.insert(static_cast<int>(8 * info[INFO_DIAG] + pos[5])).second);
    EXPECT_TRUE(antis.insert(static_cast<int>(8 * info[INFO_ANTI] + pos[7])).second);
  }
  // Position 1 of every diagonal is its square with the smallest column.
  EXPECT_EQ(t.antiSquare[8 * 7 + 1], squareFromText("a8"));
  EXPECT_EQ(t.antiSquare[8 * 8 + 1], squareFromText("b8"));
  EXPECT_EQ(t.diagSquare[8 * 6 + 1], squareFromText("a2"));
  EXPECT_EQ(t.diagSquare[8 * 8 + 1], squareFromText("b1"));
}

// Every configuration of every line length agrees with the rules: laid on a diagonal of that length
// (a row for length 8) of an otherwise empty board, a colour's legal squares are the line's moves, in
// ascending slots and in the move mask, and playing one flips exactly the range's other positions.
TEST_F(LineTablesTest, EveryLineAgreesWithTheRules) {
  for (int length = 3; length <= 8; ++length) {
    // diagonal number 7 + (8 - length) has this length; for 8 use row 1
    const int n = 7 + (8 - length);
    auto squareAt = [&](int p) { return length == 8 ? p - 1 : static_cast<int>(t.diagSquare[8 * n + p]); };
    for (int index = 0; index < pow3[length + 1]; ++index) {
      GameBoard board;
      std::memset(board.squares, EMPTY, 64);
      for (int p = 1, i = index; p <= length; ++p, i /= 3) board.squares[squareAt(p)] = static_cast<std::uint8_t>(i % 3);
      const int ext = lineBase(length) + index;
      for (int colour : {WHITE, BLACK}) {
        const std::uint8_t* slots = t.lineMoves[ext] + lineMovesOffset(colour);
        int slot = 0;
        int lastCount = 0;
        for (int p = 1; p <= length; ++p) {
          const int s = squareAt(p);
          const bool legal = isLegalMove(s % 8, s / 8, board, colour) != 0;
          const std::uint8_t* range = t.flipByPos[index] + flipByPosOffset(colour) + 2 * p - 2;
          ASSERT_EQ(legal, range[0] != 0) << length << " " << index << " " << p;
          ASSERT_EQ(legal, ((t.moveMask[ext][colour == WHITE ? 0 : 1] >> (p - 1)) & 1) != 0) << length << " " << index;
          if (!legal) continue;
          ASSERT_LT(slot, 3);
          ASSERT_EQ(slots[slot], p) << length << " " << index;
          ASSERT_EQ(t.flipBySlot[index][flipBySlotOffset(colour) + 2 * slot], range[0]);
          ASSERT_EQ(t.flipBySlot[index][flipBySlotOffset(colour) + 2 * slot + 1], range[1]);
          ++slot;
          GameBoard after = board;
          after.side = static_cast<std::uint8_t>(colour);
          ASSERT_EQ(playMove(s % 8, s / 8, after, nullptr), 1);
          lastCount = 0;
          for (int q = 1; q <= length; ++q) {
            const bool flipped = q != p && after.squares[squareAt(q)] != board.squares[squareAt(q)];
            ASSERT_EQ(flipped, q != p && q >= range[0] && q <= range[1]) << length << " " << index << " " << p << " " << q;
            lastCount += flipped;
          }
        }
        ASSERT_EQ(slot < 3 ? slots[slot] : 0, 0);
        ASSERT_EQ(t.moveMask[ext][colour == WHITE ? 0 : 1] >> length, 0) << length << " " << index;
        ASSERT_EQ(colour == WHITE ? t.flipCountWhite[ext] : t.flipCountBlack[ext], lastCount);
      }
    }
  }
}

// The heuristic bytes score a line from WHITE's view and a line and its mirror alike.
TEST_F(LineTablesTest, HeuristicsAreSymmetric) {
  const int cornerAndX = indexOf({WHITE, BLACK, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY});
  EXPECT_EQ(t.edgeScore[cornerAndX], 22 + 3 - 3);
  EXPECT_EQ(t.xScore[cornerAndX], 0);
  const int openX = indexOf({EMPTY, WHITE, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY});
  EXPECT_EQ(t.edgeScore[openX], 3 - 4);
  EXPECT_EQ(t.xScore[openX], -10);
  EXPECT_EQ(t.discScore[openX], 3);
  for (int i = 0; i < 6561; ++i) {
    int mirror = 0;
    for (int p = 1, j = i; p <= 8; ++p, j /= 3) mirror += (j % 3) * pow3[9 - p];
    EXPECT_EQ(t.edgeScore[i], t.edgeScore[mirror]) << i;
    EXPECT_EQ(t.discScore[i], t.discScore[mirror]) << i;
    EXPECT_EQ(t.xScore[i], t.xScore[mirror]) << i;
    EXPECT_EQ(t.mobilityScore[i], t.mobilityScore[mirror]) << i;
    EXPECT_EQ(t.touchedEdge[i].low, t.touchedEdge[mirror].high) << i;
  }
}

// The start-up step may be run again without changing a byte.
TEST_F(LineTablesTest, RebuildingChangesNothing) {
  static LineTables before;
  before = lineTables;
  initLineMoveTables();
  initDigitTables();
  initHashKeys();
  initSquareTables();
  initLineScoreTables();
  EXPECT_EQ(std::memcmp(&before, &lineTables, sizeof before), 0);
}
