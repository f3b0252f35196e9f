/*
 * Works out Othello moves by walking lines outward from a square. scanLine tests or flips a single
 * direction; isLegalMove and countLegalMoves use it as a test, while playMove lets it flip and
 * then settles who moves next. Squares are indexed column + 8 * row, so a1 is 0 and h8 is 63.
 * replayMoveList rebuilds a position by feeding stored moves through playMove.
 */
#include "game/rules.h"

#include "game/move_list.h"

namespace corvo {

namespace {
constexpr int DIRECTIONS[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

bool onBoard(int column, int row) { return column >= 0 && column <= 7 && row >= 0 && row <= 7; }
}  // namespace

int scanLine(int dx, int column, int row, int dy, GameBoard& board, int side, bool countOnly) {
  int c = column + dx;
  int r = row + dy;
  if (!onBoard(c, r) || board.squares[c + 8 * r] != opponentOf(side)) return 0;
  int count = 1;
  while (true) {
    c += dx;
    r += dy;
    ++count;
    if (!onBoard(c, r) || board.squares[c + 8 * r] == EMPTY) return 0;
    if (board.squares[c + 8 * r] == side) break;
  }
  if (!countOnly) {
    // count is the distance to the closing disc. With two opponent discs in between it is 3, and
    // the walk back flips those at distances 2 and 1, stopping short of the played square.
    for (int k = 1; k < count; ++k) {
      c -= dx;
      r -= dy;
      board.squares[c + 8 * r] = static_cast<std::uint8_t>(side);
    }
  }
  return count;
}

bool isLegalMove(int column, int row, const GameBoard& board, int side) {
  if (!onBoard(column, row) || board.squares[column + 8 * row] != EMPTY) return false;
  GameBoard& scratch = const_cast<GameBoard&>(board);  // countOnly never writes
  for (const auto& d : DIRECTIONS)
    if (scanLine(d[0], column, row, d[1], scratch, side, true)) return true;
  return false;
}

int countLegalMoves(const GameBoard& board, int side) {
  GameBoard& scratch = const_cast<GameBoard&>(board);
  int moves = 0;
  for (int sq = 0; sq < 64; ++sq) {
    if (board.squares[sq] != EMPTY) continue;
    for (const auto& d : DIRECTIONS) {
      if (scanLine(d[0], sq % 8, sq / 8, d[1], scratch, side, true)) {
        ++moves;
        // One enclosing direction makes the square legal; without the break, a square enclosing
        // lines in several directions would be counted more than once.
        break;
      }
    }
  }
  return moves;
}

DiscCount countDiscs(const GameBoard& board) {
  DiscCount count{0, 0};
  for (std::uint8_t v : board.squares) {
    if (v == WHITE) ++count.white;
    else if (v == BLACK) ++count.black;
  }
  return count;
}

bool playMove(int column, int row, GameBoard& board, MoveList* list) {
  // Off the board or occupied.
  if (!onBoard(column, row) || board.squares[column + 8 * row] != EMPTY) return false;
  int mover = board.side;
  // Every enclosed line flips at once; nothing enclosed means nothing changed.
  int sum = 0;
  for (const auto& d : DIRECTIONS) sum += scanLine(d[0], column, row, d[1], board, mover, false);
  if (sum == 0) return false;
  board.squares[column + 8 * row] = static_cast<std::uint8_t>(mover);
  // Recording cuts off the forward moves.
  if (list) recordMove(*list, column + 8 * row);
  // A side without a move passes: the move comes back to the mover.
  int opponent = opponentOf(mover);
  // When neither side can move, the turn also stays with the mover, so board.side does not show
  // the end of the game; isGameOver does.
  board.side = static_cast<std::uint8_t>(countLegalMoves(board, opponent) == 0 ? mover : opponent);
  return true;
}

GameBoard replayMoveList(const GameBoard& start, const MoveList& list, int n) {
  GameBoard board = start;
  // The second condition keeps both bytes of an entry inside the record, stopping at k = 89
  // however large n is.
  for (int k = 1; k <= n && 2 * k + 1 < MOVE_LIST_BYTES; ++k) {
    const char* text = list.entry(k);
    if (text[0] == 0) continue;
    // "d3" becomes column 3, row 2. Text outside a1…h8 gives coordinates that playMove refuses,
    // leaving board and side unchanged.
    playMove(text[0] - 'a', text[1] - '1', board, nullptr);
  }
  return board;
}

GameResult gameResult(const GameBoard& board) {
  DiscCount count = countDiscs(board);
  if (count.black > count.white) return GameResult::BlackWins;
  if (count.white > count.black) return GameResult::WhiteWins;
  return GameResult::Draw;
}

bool isGameOver(const GameBoard& board) {
  return countLegalMoves(board, WHITE) == 0 && countLegalMoves(board, BLACK) == 0;
}

}  // namespace corvo
