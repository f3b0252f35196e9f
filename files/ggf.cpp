#include "files/ggf.h"

#include <cctype>
#include <cstring>

#include "game/current_game.h"
#include "game/rules.h"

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

// "8 <squares> <side>" with any white space between, as a board; false when it is not one.
bool readBoardValue(const std::string& value, GameBoard& board) {
  std::string compact;
  for (char c : value)
    if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
  if (compact.size() != 1 + 64 + 1 || compact[0] != '8') return false;
  for (int i = 0; i < 64; ++i) {
    const char c = compact[1 + i];
    if (c == '*' || c == 'X' || c == 'x') board.squares[i] = BLACK;
    else if (c == 'O' || c == 'o') board.squares[i] = WHITE;
    else if (c == '-' || c == '.') board.squares[i] = EMPTY;
    else return false;
  }
  const char side = compact[65];
  if (side != '*' && side != 'O' && side != 'o' && side != 'X' && side != 'x') return false;
  board.side = side == '*' || side == 'X' || side == 'x' ? BLACK : WHITE;
  return true;
}

// One B[...] or W[...] of readGgfGame: plays it on board and records it; false when it cannot be played.
bool playGgfMove(const std::string& value, int mover, GameBoard& board, TranscriptGame& game, int& count) {
  std::string move = value.substr(0, value.find('/'));
  for (char& m : move) m = static_cast<char>(std::tolower(static_cast<unsigned char>(m)));
  // A side that cannot move hands the turn over, whether the record says PA or leaves it implied.
  if (board.side != mover && countLegalMoves(board, board.side) == 0) board.side = mover;
  if (move == "pa") return countLegalMoves(board, mover) == 0;
  const int sq = move.size() == 2 ? squareFromText(move.c_str()) : -1;
  if (sq < 0 || board.side != mover || count >= MAX_GAME_MOVES || !playMove(sq % 8, sq / 8, board, nullptr))
    return false;
  recordMove(game.moves, sq);
  ++count;
  return true;
}

// True for the standard start with black to move.
bool isStandardStartBoard(const std::string& value) {
  GameBoard b;
  return readBoardValue(value, b) && isStartBoard(b);
}

char squareChar(std::uint8_t v) { return v == BLACK ? '*' : v == WHITE ? 'O' : '-'; }
}  // namespace

bool looksLikeGgf(const std::string& text) { return text.find("(;") != std::string::npos && text.find("GM[") != std::string::npos; }

void ggfPlayerNames(const std::string& text, std::string& black, std::string& white) {
  black.clear();
  white.clear();
  std::size_t begin = text.find("(;");
  if (begin == std::string::npos) return;
  std::size_t end = text.find(";)", begin);
  for (auto [tag, name] : {std::pair<const char*, std::string*>{"PB[", &black}, {"PW[", &white}}) {
    std::size_t at = text.find(tag, begin);
    if (at == std::string::npos || (end != std::string::npos && at > end)) continue;
    std::size_t pos = at + 2;
    std::string value;
    if (readValue(text, pos, value)) *name = value.substr(0, NAME_BYTES - 1);
  }
}

int importGgfText(const std::string& text, TranscriptGame& out) {
  std::size_t begin = text.find("(;");
  if (begin == std::string::npos) return TRANSCRIPT_NONE;
  TranscriptGame game;
  setStartBoard(game.startBoard);
  clearMoveList(game.moves);
  GameBoard board = game.startBoard;
  bool othello = false;
  bool standard = true;  // a record without BO starts from the standard start
  bool errors = false;
  int count = 0;
  std::size_t pos = begin + 2;
  std::string name;
  std::string value;
  while (pos < text.size()) {
    char c = text[pos];
    if (c == ';' && pos + 1 < text.size() && text[pos + 1] == ')') break;
    if (!std::isupper(static_cast<unsigned char>(c))) {
      ++pos;
      continue;
    }
    name.clear();
    while (pos < text.size() && std::isupper(static_cast<unsigned char>(text[pos]))) name += text[pos++];
    if (!readValue(text, pos, value)) break;
    if (name == "GM") {
      othello = value.find("thello") != std::string::npos;
    } else if (name == "BO") {
      standard = isStandardStartBoard(value);
    } else if ((name == "B" || name == "W") && !errors) {
      // "f5", "F5" or "f5/eval/time"; "PA" is a pass
      std::string move = value.substr(0, value.find('/'));
      for (char& m : move) m = static_cast<char>(std::tolower(static_cast<unsigned char>(m)));
      if (move == "pa") continue;
      int side = name == "B" ? BLACK : WHITE;
      int sq = move.size() == 2 ? squareFromText(move.c_str()) : -1;
      if (sq < 0 || board.side != side || count >= MAX_GAME_MOVES || !playMove(sq % 8, sq / 8, board, nullptr)) {
        errors = true;
        continue;
      }
      MoveText t = textOfSquare(sq);
      game.moves.bytes[2 + 2 * count] = static_cast<std::uint8_t>(t.text[0]);
      game.moves.bytes[3 + 2 * count] = static_cast<std::uint8_t>(t.text[1]);
      ++count;
    }
  }
  if (!othello || !standard || count == 0) return TRANSCRIPT_NONE;
  int result = checkTranscriptGame(game);
  out = game;
  return errors ? TRANSCRIPT_ERRORS : result;
}

bool readGgfGame(const std::string& text, TranscriptGame& out, int& sideToMove, std::string& problem) {
  const std::size_t begin = text.find("(;");
  if (begin == std::string::npos) {
    problem = "no GGF record";
    return false;
  }
  TranscriptGame game;
  setStartBoard(game.startBoard);
  clearMoveList(game.moves);
  GameBoard board = game.startBoard;
  bool othello = false;
  int count = 0;
  int nominal = board.side;
  std::size_t pos = begin + 2;
  std::string name, value;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == ';' && pos + 1 < text.size() && text[pos + 1] == ')') break;
    if (!std::isupper(static_cast<unsigned char>(c))) {
      ++pos;
      continue;
    }
    name.clear();
    while (pos < text.size() && std::isupper(static_cast<unsigned char>(text[pos]))) name += text[pos++];
    if (!readValue(text, pos, value)) {
      problem = "unterminated " + name + "[";
      return false;
    }
    if (name == "GM") {
      othello = value.find("thello") != std::string::npos;
    } else if (name == "BO") {
      if (count > 0 || !readBoardValue(value, game.startBoard)) {
        problem = "BO is not an 8x8 board";
        return false;
      }
      nominal = game.startBoard.side;
      if (countLegalMoves(game.startBoard, game.startBoard.side) == 0)
        game.startBoard.side = opponentOf(game.startBoard.side);
      board = game.startBoard;
    } else if ((name == "B" || name == "W") && !playGgfMove(value, name == "B" ? BLACK : WHITE, board, game, count)) {
      problem = "move " + std::to_string(count + 1) + " " + name + "[" + value + "] is not legal";
      return false;
    } else if (name == "B" || name == "W") {
      nominal = name == "B" ? WHITE : BLACK;
    }
  }
  if (!othello) {
    problem = "not an Othello record (GM[Othello])";
    return false;
  }
  out = game;
  sideToMove = isGameOver(board) ? board.side : nominal;
  return true;
}

std::string exportGgfText(const GameBoard& startBoard, const MoveList& moves, const char* blackName,
                          const char* whiteName) {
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
    text += ']';
    playMove(sq % 8, sq / 8, board, nullptr);
    // The record keeps passes implied; GGF writes them.
    if (board.side == mover && !isGameOver(board)) text += mover == BLACK ? "W[PA]" : "B[PA]";
  }
  text += ";)";
  return text;
}
