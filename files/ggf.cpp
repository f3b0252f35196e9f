#include "files/ggf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/current_game.h"
#include "game/rules.h"

namespace corvo {

namespace {
// A property value with GGF's backslash escapes undone; pos is left behind the closing bracket.
bool readValue(const std::string& s, std::size_t& pos, std::string& value) {
  if (pos >= s.size() || s[pos] != '[') return false;
  value.clear();
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '\\' && pos + 1 < s.size()) {
      value += s[++pos];
    } else if (c == ']') {
      ++pos;
      return true;
    } else {
      value += c;
    }
  }
  return false;
}

std::string escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == ']' || *p == '\\') out += '\\';
    out += *p;
  }
  return out;
}

// "8 <64 squares> <side>" with any white space between ('*' or 'X' black, 'O' white, '-' or '.'
// empty); false for another size or anything else.
bool readStartBoard(const std::string& value, GameBoard& board) {
  std::string compact;
  for (char c : value)
    if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
  if (compact.size() != 1 + 64 + 1 || compact[0] != '8') return false;
  GameBoard b;
  for (int i = 0; i <= 64; ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(compact[1 + i])));
    const int v = c == '*' || c == 'X' ? BLACK : c == 'O' ? WHITE : c == '-' || c == '.' ? EMPTY : -1;
    if (v < 0 || (i == 64 && v == EMPTY)) return false;
    if (i < 64) b.squares[i] = static_cast<std::uint8_t>(v);
    else b.side = static_cast<std::uint8_t>(v);
  }
  board = b;
  return true;
}

// GM names the game: Othello in any case, nothing else.
bool isOthello(const std::string& value) {
  std::string name;
  for (char c : value)
    if (!std::isspace(static_cast<unsigned char>(c))) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "othello";
}

// TY's number is the board's size ("8", "8r", "s8"); one without a number is the 8×8 game.
bool isEightByEight(const std::string& value) {
  std::string digits;
  for (char c : value)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits.empty() || digits == "8";
}

char squareChar(std::uint8_t v) { return v == BLACK ? '*' : v == WHITE ? 'O' : '-'; }
}  // namespace

bool looksLikeGgf(const std::string& text) { return text.find("(;") != std::string::npos && text.find("GM[") != std::string::npos; }

namespace {
// Calls visit(name, value) for each property of the first record, in order, until the record ends or
// visit returns false. Property names are upper-case letters; what stands between properties is passed.
// False when a value runs to the end of the text without its "]".
template <class Visit>
bool forEachProperty(const std::string& text, Visit visit) {
  std::size_t pos = text.find("(;");
  if (pos == std::string::npos) return true;
  pos += 2;
  std::string name, value;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == ';' && pos + 1 < text.size() && text[pos + 1] == ')') return true;
    if (!std::isupper(static_cast<unsigned char>(c))) {
      ++pos;
      continue;
    }
    name.clear();
    while (pos < text.size() && std::isupper(static_cast<unsigned char>(text[pos]))) name += text[pos++];
    if (!readValue(text, pos, value)) return false;
    if (!visit(name, value)) return true;
  }
  return true;
}
}  // namespace

void ggfPlayerNames(const std::string& text, std::string& black, std::string& white) {
  black.clear();
  white.clear();
  bool blackSeen = false, whiteSeen = false;
  forEachProperty(text, [&](const std::string& name, const std::string& value) {
    // the first of each counts; a name ends where the window's name buffer would end it
    std::string* target = name == "PB" && !blackSeen ? &black : name == "PW" && !whiteSeen ? &white : nullptr;
    if (target) {
      *target = value.substr(0, std::min(value.find('\0'), static_cast<std::size_t>(NAME_BYTES - 1)));
      (name == "PB" ? blackSeen : whiteSeen) = true;
    }
    return true;
  });
}

namespace {
// What one record holds, read once for both readers below.
struct GgfRecord {
  TranscriptGame game;
  int count = 0;  // moves played into game
  bool othello = false, eightByEight = true, errors = false, moved = false;
  int sideToMove = BLACK;  // the side the record leaves to move (before a pass it has not said)
  std::string problem;     // the first fault, for readGgfGame
};

// A move tag's value "f5", "F5" or "f5/eval/time" played on board into the record; false when it is
// none or not the mover's legal move. A pass "PA" plays nothing and is legal only when the mover has
// no move; a side that cannot move hands the turn over whether the record says PA or not.
bool playGgfMove(const std::string& tag, const std::string& value, GameBoard& board, GgfRecord& r) {
  std::string move = value.substr(0, value.find('/'));
  for (char& m : move) m = static_cast<char>(std::tolower(static_cast<unsigned char>(m)));
  const int side = tag == "B" ? BLACK : WHITE;
  if (board.side != side && countLegalMoves(board, board.side) == 0) board.side = static_cast<std::uint8_t>(side);
  if (move == "pa") return countLegalMoves(board, side) == 0;
  const int sq = move.size() == 2 ? squareFromText(move.c_str()) : -1;
  if (sq < 0 || board.side != side || r.count >= MAX_GAME_MOVES || !playMove(sq % 8, sq / 8, board, nullptr))
    return false;
  r.game.moves.setEntry(r.count + 1, textOfSquare(sq));
  ++r.count;
  return true;
}

// The start board of a BO value; one whose side to move must pass starts with the other side.
void readRecordStart(const std::string& value, GgfRecord& r, GameBoard& board) {
  // the board the moves start from; a set-up position is kept as the game's start board
  if (!readStartBoard(value, r.game.startBoard)) {
    r.eightByEight = false;
    if (r.problem.empty()) r.problem = "BO is not an 8x8 board";
  }
  r.sideToMove = r.game.startBoard.side;
  if (countLegalMoves(r.game.startBoard, r.sideToMove) == 0)
    r.game.startBoard.side = static_cast<std::uint8_t>(opponentOf(r.sideToMove));
  board = r.game.startBoard;
}

// The first record of text.
void readGgfRecord(const std::string& text, GgfRecord& r) {
  setStartBoard(r.game.startBoard);  // a record without BO starts from the standard start
  clearMoveList(r.game.moves);
  GameBoard board = r.game.startBoard;
  const bool closed = forEachProperty(text, [&](const std::string& name, const std::string& value) {
    if (name == "GM") {
      r.othello = isOthello(value);
    } else if (name == "TY") {
      r.eightByEight = r.eightByEight && isEightByEight(value);
    } else if (name == "BO" && !r.moved) {
      readRecordStart(value, r, board);
    } else if ((name == "B" || name == "W") && !r.errors) {
      r.moved = true;
      r.errors = !playGgfMove(name, value, board, r);
      if (!r.errors) r.sideToMove = name == "B" ? WHITE : BLACK;
      else if (r.problem.empty()) r.problem = "move " + std::to_string(r.count + 1) + " " + name + "[" + value + "] is not legal";
    }
    return true;
  });
  if (!closed && r.problem.empty()) r.problem = "unterminated property value (no ])";
  if (isGameOver(board)) r.sideToMove = board.side;
}
}  // namespace

int importGgfText(const std::string& text, TranscriptGame& out) {
  if (text.find("(;") == std::string::npos) return TRANSCRIPT_NONE;
  GgfRecord r;
  readGgfRecord(text, r);
  if (!r.othello || !r.eightByEight) return TRANSCRIPT_NOT_OTHELLO;
  if (r.count == 0) return TRANSCRIPT_NONE;
  int result = checkTranscriptMoves(r.game);
  out = r.game;
  return r.errors ? TRANSCRIPT_ERRORS : result;
}

bool readGgfGame(const std::string& text, TranscriptGame& out, int& sideToMove, std::string& problem) {
  if (text.find("(;") == std::string::npos) {
    problem = "no GGF record";
    return false;
  }
  GgfRecord r;
  readGgfRecord(text, r);
  if (!r.problem.empty() || !r.othello || !r.eightByEight) {
    problem = !r.problem.empty() ? r.problem : !r.othello ? "not an Othello record (GM[Othello])" : "not an 8x8 game (TY)";
    return false;
  }
  out = r.game;
  out.moves.setCurrentIndex(r.count);  // at the end of the game, where later moves are added
  sideToMove = r.sideToMove;
  return true;
}

std::string exportGgfText(const GameBoard& startBoard, const MoveList& moves, const char* blackName,
                          const char* whiteName, const double* moveScores) {
  int length = moveListLength(moves);
  if (length < 0 || length > MAX_GAME_MOVES) length = MAX_GAME_MOVES;
  GameBoard end = replayMoveList(startBoard, moves, length);
  DiscCount count = countDiscs(end);
  std::string text = "(;GM[Othello]PC[Corvalith 3 Othello]PB[" + escaped(blackName) + "]PW[" + escaped(whiteName) + "]";
  if (isGameOver(end)) {
    int diff = count.black - count.white;
    text += "RE[" + std::string(diff >= 0 ? "+" : "") + std::to_string(diff) + "]";
  }
  text += "TY[8]BO[8 ";
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) text += squareChar(startBoard.squares[column + 8 * row]);
    text += ' ';
  }
  text += startBoard.side == BLACK ? '*' : 'O';
  text += ']';
  GameBoard board = startBoard;
  for (int k = 1; k <= length; ++k) {
    int sq = squareFromText(moves.entry(k));
    if (sq < 0) break;
    if (!isLegalMove(sq % 8, sq / 8, board, board.side)) break;
    int mover = board.side;
    MoveText t = textOfSquare(sq);
    text += mover == BLACK ? "B[" : "W[";
    text.append(t.text, 2);
    if (moveScores && !std::isnan(moveScores[k - 1])) {
      char score[32];
      std::snprintf(score, sizeof score, "/%.2f", moveScores[k - 1]);
      text += score;
    }
    text += ']';
    playMove(sq % 8, sq / 8, board, nullptr);
    // The record keeps passes implied; GGF writes them.
    if (board.side == mover && !isGameOver(board)) text += mover == BLACK ? "W[PA]" : "B[PA]";
  }
  text += ";)";
  return text;
}

}  // namespace corvo
