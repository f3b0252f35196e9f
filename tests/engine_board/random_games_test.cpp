// The engine's moves against the rules over many seeded random games.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <iterator>
#include <set>
#include <vector>

#include "engine/board/hash_keys.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "game/rules.h"
#include "tests/engine_board/board_fixtures.h"

using namespace corvo;

namespace {

constexpr int GAMES = 400;

std::set<int> rulesMoves(const GameBoard& board, int side) {
  std::set<int> moves;
  for (int s = 0; s < 64; ++s)
    if (isLegalMove(s % 8, s / 8, board, side)) moves.insert(s);
  return moves;
}

// Whether side, playing s, flips along the line (dx, dy) and its opposite direction.
bool flipsAlong(const GameBoard& board, int s, int side, int dx, int dy) {
  GameBoard scratch = board;
  return scanLine(dx, s % 8, s / 8, dy, scratch, side, 1) || scanLine(-dx, s % 8, s / 8, -dy, scratch, side, 1);
}

// A corner side could take next along edge m's line alone (the position-8 corner wins); 66 if none.
int cornerAlongEdge(const GameBoard& board, int m, int side) {
  static const int corners[5][2] = {{0, 0}, {0, 7}, {56, 63}, {0, 56}, {7, 63}};
  const bool row = m <= 2;
  int found = NO_CORNER;
  for (int end = 0; end < 2; ++end) {
    const int corner = corners[m][end];
    const int step = end == 0 ? 1 : -1;
    GameBoard scratch = board;
    if (board.squares[corner] == EMPTY &&
        scanLine(row ? step : 0, corner % 8, corner / 8, row ? 0 : step, scratch, side, 1))
      found = corner;
  }
  return found;
}

}  // namespace

// At every position of random games: the generated moves are the rules' legal squares, each once,
// with a slot code in exactly the lines it flips along; after each move makeMove and makeMoveAt keep
// the record equal to the converted board (keys included) and the corner threats as defined.
TEST(RandomGames, EngineMovesMatchTheRules) {
  initBoardTables();
  std::mt19937 random(20261218);
  long positions = 0;
  for (int game = 0; game < GAMES; ++game) {
    GameBoard board = startBoard();
    EnginePosition byMove = positionOf(board);
    EnginePosition byMoveAt = byMove;
    while (!isGameOver(board)) {
      ++positions;
      const int side = board.side;
      const EnginePosition fresh = positionOf(board);
      ASSERT_TRUE(sameDiscFields(byMove, fresh)) << "game " << game;
      ASSERT_TRUE(sameDiscFields(byMoveAt, fresh)) << "game " << game;
      ASSERT_EQ(byMove.cornerThreat, byMoveAt.cornerThreat);
      ASSERT_EQ(byMove.prevCornerThreat, byMoveAt.prevCornerThreat);

      // generation
      const std::set<int> legal = rulesMoves(board, side);
      MoveListEntry list[MOVE_LIST_SIZE];
      int count = -1;
      ASSERT_EQ(generateMoves(fresh, side, list, count, NO_PREFERRED), 1);
      std::set<int> generated;
      for (int i = 1; i <= count; ++i) {
        const EngineMove m = list[i].move;
        ASSERT_TRUE(generated.insert(m.square).second) << "listed twice: " << squareName(m.square);
        const int s = m.square;
        EXPECT_EQ(((m.slotCodes >> ROW_SLOT_SHIFT) & 3) != 0, flipsAlong(board, s, side, 1, 0));
        EXPECT_EQ(((m.slotCodes >> COL_SLOT_SHIFT) & 3) != 0, flipsAlong(board, s, side, 0, 1));
        EXPECT_EQ(((m.slotCodes >> DIAG_SLOT_SHIFT) & 3) != 0, flipsAlong(board, s, side, 1, 1));
        EXPECT_EQ(((m.slotCodes >> ANTI_SLOT_SHIFT) & 3) != 0, flipsAlong(board, s, side, 1, -1));
      }
      ASSERT_EQ(generated, legal) << "game " << game;
      ASSERT_EQ(countMoves(fresh, side), count);

      // one random move, made three ways
      const int pick = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
      const EngineMove move = list[pick].move;
      const int s = move.square;
      const int before = byMove.cornerThreat;
      EXPECT_EQ(makeMove(byMove, move, side), 1);
      EXPECT_EQ(makeMoveAt(byMoveAt, s, side), 1);
      EXPECT_EQ(byMove.sideToMove, opponentOf(side));
      ASSERT_EQ(playMove(s % 8, s / 8, board, nullptr), 1);

      // corner bookkeeping against the rules' view of the edge
      int threat = NO_CORNER;
      int previous = before;
      if (const int m = edgeClass[s]) {
        threat = cornerAlongEdge(board, m, side);
        if (previous == NO_CORNER && cSquareClass[s]) previous = cornerAlongEdge(board, m, opponentOf(side));
      }
      EXPECT_EQ(byMove.cornerThreat, threat) << squareName(s);
      EXPECT_EQ(byMove.prevCornerThreat, previous) << squareName(s);

      // a pass hands the move back: the search generates for the same side again from the record
      byMove.sideToMove = board.side;
      byMoveAt.sideToMove = board.side;
    }
    ASSERT_TRUE(sameDiscFields(byMove, positionOf(board)));
  }
  EXPECT_GT(positions, GAMES * 55L);
}

// makeChildMove builds the record copy-and-makeMove builds, byte for byte (spare byte, staticEval and
// padding included), for every legal move of every position of random games, also onto the parent
// itself.
TEST(RandomGames, ChildMoveIsCopyAndMakeMove) {
  initBoardTables();
  std::mt19937 random(31);
  long moves = 0;
  for (int game = 0; game < GAMES; ++game) {
    GameBoard board = startBoard();
    EnginePosition p = positionOf(board);
    while (!isGameOver(board)) {
      // odd bytes in the fields a move only copies, so that a lost copy shows
      p.spare = static_cast<std::uint8_t>(random());
      p.staticEval = static_cast<std::int16_t>(random());
      p.cornerThreat = static_cast<std::uint8_t>(random() % 67);
      p.padding = static_cast<std::uint32_t>(random());
      MoveListEntry list[MOVE_LIST_SIZE];
      int count = 0;
      generateMoves(p, p.sideToMove, list, count, NO_PREFERRED);
      for (int i = 1; i <= count; ++i, ++moves) {
        EnginePosition slow = p;
        makeMove(slow, list[i].move, p.sideToMove);
        EnginePosition fast;
        std::memset(&fast, 0xa5, sizeof fast);
        makeChildMove(p, fast, list[i].move, p.sideToMove);
        ASSERT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << "game " << game << " " << squareName(list[i].move.square);
        EnginePosition same = p;
        makeChildMove(same, same, list[i].move, p.sideToMove);
        ASSERT_EQ(std::memcmp(&same, &slow, sizeof same), 0) << "game " << game << " in place";
      }
      const int s = list[1 + static_cast<int>(random() % static_cast<unsigned>(count))].move.square;
      ASSERT_EQ(playMove(s % 8, s / 8, board, nullptr), 1);
      p = positionOf(board);
    }
  }
  EXPECT_GT(moves, GAMES * 300L);
}

// The preferred square goes first, then the legal corners in a1, h1, a8, h8 order, the rest keeping
// their relative order; an illegal preferred square returns 0 with the same list as none.
TEST(RandomGames, PromotionKeepsTheRestInOrder) {
  initBoardTables();
  std::mt19937 random(7);
  MoveListEntry plain[MOVE_LIST_SIZE], promoted[MOVE_LIST_SIZE];
  for (int game = 0; game < 100; ++game) {
    GameBoard board = startBoard();
    while (!isGameOver(board)) {
      const EnginePosition p = positionOf(board);
      const int side = board.side;
      int count = 0, promotedCount = 0;
      generateMoves(p, side, plain, count, NO_PREFERRED);
      const int preferred = static_cast<int>(random() % 66);  // 64, 65: none
      const bool legal = preferred < 64 && isLegalMove(preferred % 8, preferred / 8, board, side);
      ASSERT_EQ(generateMoves(p, side, promoted, promotedCount, preferred), preferred >= 64 || legal ? 1 : 0);
      ASSERT_EQ(promotedCount, count);
      // expected: preferred, corners in order, the rest as discovered
      std::vector<int> expected;
      if (legal) expected.push_back(preferred);
      for (int corner : {0, 7, 56, 63})
        if (corner != preferred || !legal)
          for (int i = 1; i <= count; ++i)
            if (plain[i].move.square == corner) expected.push_back(corner);
      std::vector<int> rest;
      for (int i = 1; i <= count; ++i) {
        const int s = plain[i].move.square;
        if ((legal && s == preferred) || s == 0 || s == 7 || s == 56 || s == 63) continue;
        rest.push_back(s);
      }
      std::vector<int> got;
      for (int i = 1; i <= count; ++i) got.push_back(promoted[i].move.square);
      // the corners and the preferred square take the first places; the others may be reordered by
      // the swaps only among themselves
      ASSERT_EQ(std::vector<int>(got.begin(), got.begin() + static_cast<long>(expected.size())), expected);
      std::multiset<int> restGot(got.begin() + static_cast<long>(expected.size()), got.end());
      ASSERT_EQ(restGot, std::multiset<int>(rest.begin(), rest.end()));
      const std::set<int> moves = rulesMoves(board, side);
      const int s = *std::next(moves.begin(), static_cast<long>(random() % moves.size()));
      playMove(s % 8, s / 8, board, nullptr);
    }
  }
}

namespace {
// Both generators on one position for both colours and a preferred square; every entry equal, the
// entries after the list untouched.
void expectSameLists(const EnginePosition& p, int preferred, std::mt19937& random) {
  for (int side : {WHITE, BLACK}) {
    MoveListEntry fast[MOVE_LIST_SIZE], slow[MOVE_LIST_SIZE];
    for (int i = 0; i < MOVE_LIST_SIZE; ++i) {
      const std::uint32_t filler = random();
      std::memcpy(&fast[i], &filler, sizeof filler);
      std::memcpy(&slow[i], &filler, sizeof filler);
    }
    int fastCount = -1, slowCount = -2;
    const int fastResult = generateMoves(p, side, fast, fastCount, preferred);
    const int slowResult = generateMovesByLines(p, side, slow, slowCount, preferred);
    ASSERT_EQ(fastResult, slowResult);
    ASSERT_EQ(fastCount, slowCount);
    ASSERT_EQ(std::memcmp(fast, slow, sizeof fast), 0) << "preferred " << preferred << " side " << side;
  }
}
}  // namespace

// The vector generator against the line-by-line one: reachable positions, then boards of random
// discs (the set-up positions a user may enter), with preferred squares legal, illegal and none.
TEST(RandomGames, VectorListMatchesLineByLine) {
  initBoardTables();
  std::mt19937 random(53);
  for (int game = 0; game < GAMES; ++game) {
    GameBoard board = startBoard();
    while (!isGameOver(board)) {
      const EnginePosition p = positionOf(board);
      const std::set<int> moves = rulesMoves(board, board.side);
      expectSameLists(p, NO_PREFERRED, random);
      expectSameLists(p, static_cast<int>(random() % 66), random);
      if (!moves.empty()) {
        auto it = moves.begin();
        std::advance(it, static_cast<long>(random() % moves.size()));
        expectSameLists(p, *it, random);
      }
      std::vector<int> legal;
      for (int s = 0; s < 64; ++s)
        if (isLegalMove(s % 8, s / 8, board, board.side)) legal.push_back(s);
      if (legal.empty()) {
        board.side = static_cast<std::uint8_t>(opponentOf(board.side));
        continue;
      }
      const int s = legal[random() % legal.size()];
      ASSERT_EQ(playMove(s % 8, s / 8, board, nullptr), 1);
    }
  }
  for (int trial = 0; trial < 20000; ++trial) {
    GameBoard board;
    const unsigned density = 1 + random() % 9;  // tenths of the squares occupied
    for (int s = 0; s < 64; ++s) {
      const unsigned r = random() % 10;
      board.squares[s] = r >= density ? EMPTY : (random() & 1) ? BLACK : WHITE;
    }
    board.side = (random() & 1) ? BLACK : WHITE;
    expectSameLists(positionOf(board), static_cast<int>(random() % 66), random);
    expectSameLists(positionOf(board), NO_PREFERRED, random);
  }
}

// makeMoveAt against the disc-by-disc reference on every square and colour, legal or not, of played
// and random positions: the same result and the same bytes.
TEST(RandomGames, MoveAtMatchesDiscByDisc) {
  initBoardTables();
  std::mt19937 random(71);
  long legal = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    GameBoard board;
    if (trial % 2 == 0) {
      board = startBoard();
      for (int ply = static_cast<int>(random() % 60); ply > 0 && !isGameOver(board); --ply) {
        std::vector<int> moves;
        for (int s = 0; s < 64; ++s)
          if (isLegalMove(s % 8, s / 8, board, board.side)) moves.push_back(s);
        if (moves.empty()) {
          board.side = static_cast<std::uint8_t>(opponentOf(board.side));
          continue;
        }
        const int s = moves[random() % moves.size()];
        playMove(s % 8, s / 8, board, nullptr);
      }
    } else {
      for (int s = 0; s < 64; ++s) {
        const unsigned r = random() % 10;
        board.squares[s] = r >= 6 ? EMPTY : (random() & 1) ? BLACK : WHITE;
      }
      board.side = (random() & 1) ? BLACK : WHITE;
    }
    EnginePosition p = positionOf(board);
    p.spare = static_cast<std::uint8_t>(random());
    p.staticEval = static_cast<std::int16_t>(random());
    p.cornerThreat = static_cast<std::uint8_t>(random() % 67);
    p.padding = static_cast<std::uint32_t>(random());
    for (int colour : {WHITE, BLACK, EMPTY}) {
      for (int s = -1; s <= 64; ++s) {
        EnginePosition fast = p, slow = p;
        const int r = makeMoveAt(fast, s, colour);
        ASSERT_EQ(r, makeMoveAtByLines(slow, s, colour)) << trial << " " << s;
        ASSERT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << trial << " " << s << " " << colour;
        legal += r;
      }
    }
  }
  EXPECT_GT(legal, 20000);
}
