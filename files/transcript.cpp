#include "files/transcript.h"

#include <cstdio>
#include <cstring>

#include "files/ggf.h"
#include "game/position_text.h"
#include "game/rules.h"

namespace corvo {

namespace {
// The importers' line limits, so that a huge file or clipboard cannot grow without bound.
constexpr int FILE_LINE_CHARS = 999;
constexpr int CLIPBOARD_TEXT_CHARS = 20000;
constexpr int CLIPBOARD_LINE_CHARS = 1100;
constexpr int FILE_MINIMUM_MOVES = 16;
constexpr int SINGLE_LINE_MINIMUM_MOVES = 16;
constexpr const char* TRANSCRIPT_HEADER = "Corvalith 3 Othello Transcript";
constexpr const char* START_LINE = "Start : ";

char at(const std::string& s, long p) { return p >= 0 && p < static_cast<long>(s.size()) ? s[p] : 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNonZeroDigit(char c) { return c >= '1' && c <= '9'; }

bool hasNonZeroDigit(const std::string& s) {
  for (char c : s)
    if (isNonZeroDigit(c)) return true;
  return false;
}

// Reads the grid whose first row was found on lines[first]; true with 64 values.
bool readGrid(const std::vector<std::string>& lines, std::size_t first, int start, int step, bool clipboard,
              TranscriptGame& out) {
  int values[64];
  int count = 0;
  for (std::size_t l = first; l < lines.size() && count < 64; ++l) {
    const std::string& s = lines[l];
    if (static_cast<long>(s.size()) <= start + 7L * step) continue;
    if (clipboard && !hasNonZeroDigit(s)) continue;
    for (int m = 0; m < 8; ++m) {
      long p = start + static_cast<long>(m) * step;
      char c = at(s, p);
      int v = isDigit(c) ? c - '0' : 0;
      if (isDigit(at(s, p + 1))) v = v * 10 + (at(s, p + 1) - '0');
      values[count++] = v;
    }
  }
  if (count < 64) return false;
  clearMoveList(out.moves);
  for (int i = 0; i < 64; ++i) out.startBoard.squares[i] = EMPTY;
  out.startBoard.side = BLACK;
  for (int sq = 0; sq < 64; ++sq) {
    int v = values[sq];
    if (v < 1 || v > MAX_GAME_MOVES) continue;
    out.moves.setEntry(v, textOfSquare(sq));
  }
  return true;
}

// Collects moves from one line: "a"-"h" then "1"-"8"; until the first move only the four opening moves.
// upper folds "A"-"H" to lower case first.
void collectMoves(const std::string& s, bool upper, int squares[MAX_GAME_MOVES], int& count) {
  for (std::size_t p = 0; p + 1 < s.size() && count < MAX_GAME_MOVES; ++p) {
    char c = s[p];
    if (upper && c >= 'A' && c <= 'H') c = static_cast<char>(c - 'A' + 'a');
    char d = s[p + 1];
    if (c < 'a' || c > 'h' || d < '1' || d > '8') continue;
    int sq = (c - 'a') + 8 * (d - '1');
    if (count == 0 && sq != squareFromText("f5") && sq != squareFromText("e6") && sq != squareFromText("c4") &&
        sq != squareFromText("d3"))
      continue;
    squares[count++] = sq;
    ++p;  // continue behind the digit
  }
}

void storeMoves(const int squares[], int count, TranscriptGame& out) {
  clearMoveList(out.moves);
  for (int k = 0; k < count; ++k) out.moves.setEntry(k + 1, textOfSquare(squares[k]));
}

bool movesFromLine(const std::string& line, TranscriptGame& out) {
  int squares[MAX_GAME_MOVES];
  int count = 0;
  collectMoves(line, true, squares, count);
  if (count <= SINGLE_LINE_MINIMUM_MOVES) return false;
  storeMoves(squares, count, out);
  return true;
}

bool movesFromText(const std::vector<std::string>& lines, int minimum, TranscriptGame& out) {
  int squares[MAX_GAME_MOVES];
  int count = 0;
  for (const std::string& line : lines) collectMoves(line, false, squares, count);
  if (count <= minimum) return false;
  storeMoves(squares, count, out);
  return true;
}

// A text that is nothing but a move string, blanks around it allowed ("f5d6c3", either case): the
// program's own clipboard copy, which may be shorter than the move-list rules' minimum.
bool pureMoveString(const std::string& text, TranscriptGame& out) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  const std::string moves = text.substr(first, last - first + 1);
  if (moves.size() % 2 || moves.size() > 2u * MAX_GAME_MOVES) return false;
  int squares[MAX_GAME_MOVES];
  int count = 0;
  for (std::size_t p = 0; p < moves.size(); p += 2) {
    const int sq = squareFromText(moves.substr(p, 2).c_str(), true);
    if (sq < 0) return false;
    squares[count++] = sq;
  }
  storeMoves(squares, count, out);
  return true;
}

// The program's own transcript file: its header, and the move string after the "Moves : " line, then
// for a game from a set-up position its start board on a "Start : " line (ownStart set). Read first,
// so that a game too short for the grid and move-list rules, or one not from the standard start,
// still reads back.
bool ownTranscriptMoves(const std::vector<std::string>& lines, TranscriptGame& out, bool& ownStart) {
  if (lines.empty() || lines[0].rfind(TRANSCRIPT_HEADER, 0) != 0) return false;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    if (lines[l].rfind("Moves : ", 0) != 0) continue;
    std::string rest;
    for (std::size_t k = l + 1; k < lines.size(); ++k) {
      if (lines[k].rfind(START_LINE, 0) == 0) {
        GameBoard start;
        if (!parsePositionText(lines[k].c_str() + std::strlen(START_LINE), start)) return false;
        out.startBoard = start;
        ownStart = true;
        break;
      }
      rest += lines[k];
    }
    if (rest.find_first_not_of(" \t\r\n") == std::string::npos) {
      clearMoveList(out.moves);  // a game exported before its first move
      return true;
    }
    return pureMoveString(rest, out);
  }
  return false;
}

// Lines of at most FILE_LINE_CHARS characters (a longer one goes on as the next), each with its line
// feed; a NUL byte is kept as a character, so that it cannot cut off the rest of its line.
void readLines(std::FILE* f, std::vector<std::string>& lines) {
  std::string line;
  int c;
  while ((c = std::getc(f)) != EOF) {
    line += static_cast<char>(c);
    if (c == '\n' || line.size() == FILE_LINE_CHARS) {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
}
}  // namespace

std::string exportTranscriptText(const GameBoard& startBoard, const MoveList& moves, const char* blackName,
                                 const char* whiteName) {
  int moveAt[64];
  for (int& v : moveAt) v = 0;
  int length = moveListLength(moves);
  if (length < 0 || length > MAX_GAME_MOVES) length = MAX_GAME_MOVES;
  for (int k = 1; k <= length; ++k) {
    int sq = squareFromText(moves.entry(k));
    if (sq >= 0) moveAt[sq] = k;
  }
  std::string text = std::string(TRANSCRIPT_HEADER) + " \n\n";
  for (int row = 0; row < 8; ++row) {
    text += "  ";
    for (int column = 0; column < 8; ++column) {
      int sq = column + 8 * row;
      char field[3] = "--";
      if (sq == 27 || sq == 36) std::memcpy(field, "W ", 2);
      else if (sq == 28 || sq == 35) std::memcpy(field, "B ", 2);
      else if (moveAt[sq]) std::snprintf(field, sizeof field, "%02d", moveAt[sq]);
      text += ' ';
      text += field;
      text += ' ';
    }
    text += '\n';
  }
  DiscCount count = countDiscs(replayMoveList(startBoard, moves, length));
  text += "\n\n Black: ";
  text += blackName;
  text += ' ' + std::to_string(count.black) + "\n White: ";
  text += whiteName;
  text += ' ' + std::to_string(count.white) + "\n ";
  text += "\nMoves : \n";
  for (int k = 1; k <= length; ++k) text.append(moves.entry(k), 2);
  // The grid and the moves assume the standard start; a set-up one follows them, so that the game
  // reads back as it was (a standard game's transcript stays as it always was).
  if (!isStartBoard(startBoard)) {
    text += '\n';
    text += START_LINE;
    for (std::uint8_t v : startBoard.squares) text += v == BLACK ? 'X' : v == WHITE ? 'O' : '-';
    text += startBoard.side == WHITE ? " O" : " X";
  }
  return text;
}

bool isGridRow(const std::string& line, int start, int step) {
  if (step <= 0 || static_cast<long>(line.size()) + 1 < start + 7L * step) return false;
  int firsts = 0;
  int seconds = 0;
  for (int m = 0; m < 8; ++m) {
    long p = start + static_cast<long>(m) * step;
    firsts += isNonZeroDigit(at(line, p));
    seconds += isNonZeroDigit(at(line, p + 1));
  }
  return firsts >= 6 && seconds >= 4;
}

bool findGridRow(const std::string& line, bool clipboard, int nth, int& start, int& step) {
  int found = 0;
  int a = 0;
  long size = static_cast<long>(line.size());
  for (long i = 0; i < size; ++i) {
    char c = line[i];
    bool candidate = (c >= '2' && c <= '9') || c == '-' || (clipboard && c == '.');
    if (!candidate) continue;
    for (long j = i + 2; j < size; ++j) {
      if (isDigit(line[j]) || (clipboard && line[j] == '.')) {
        a = static_cast<int>(j - i);
        break;
      }
    }
    if (!isGridRow(line, static_cast<int>(i), a)) continue;
    if (clipboard && ++found < nth) {
      i += 7L * a;  // the loop's ++i resumes behind this board
      continue;
    }
    start = static_cast<int>(i);
    step = a;
    return true;
  }
  return false;
}

int checkTranscriptGame(TranscriptGame& game) {
  setStartBoard(game.startBoard);
  return checkTranscriptMoves(game);
}

int checkTranscriptMoves(TranscriptGame& game) {
  game.moves.setCurrentIndex(0);
  game.moves.setReserved(0);
  GameBoard board = game.startBoard;
  bool errors = false;
  for (int k = 1; k <= MAX_GAME_MOVES && countLegalMoves(board, board.side) > 0; ++k) {
    int sq = squareFromText(game.moves.entry(k));
    if (sq < 0 || !playMove(sq % 8, sq / 8, board, nullptr)) {
      errors = true;
      break;
    }
  }
  return errors ? TRANSCRIPT_ERRORS : TRANSCRIPT_OK;
}

int importTranscriptLines(const std::vector<std::string>& lines, bool clipboard, int nth, int minimum,
                          TranscriptGame& out) {
  TranscriptGame game = out;
  bool found = false, ownStart = false;
  if (nth <= 1) {
    std::string whole;
    for (const std::string& line : lines) whole += line;
    found = ownTranscriptMoves(lines, game, ownStart) || pureMoveString(whole, game);
  }
  for (std::size_t l = 0; l < lines.size() && !found; ++l) {
    int start = 0;
    int step = 0;
    if (findGridRow(lines[l], clipboard, nth, start, step)) {
      found = readGrid(lines, l, start, step, clipboard, game);
      break;  // a grid once started is the one read, whole or not
    }
  }
  if (!found && (!clipboard || nth <= 1)) {
    for (const std::string& line : lines) {
      if (movesFromLine(line, game)) {
        found = true;
        break;
      }
    }
    if (!found) found = movesFromText(lines, minimum, game);
  }
  if (!found) return TRANSCRIPT_NONE;
  int result = ownStart ? checkTranscriptMoves(game) : checkTranscriptGame(game);
  out = game;
  return result;
}

int importTranscriptFile(const char* path, TranscriptGame& out) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return TRANSCRIPT_NO_FILE;
  std::vector<std::string> lines;
  readLines(f, lines);
  std::fclose(f);
  // a GGF record of another game is refused whole: its text is not searched for moves either
  int ggf = importGgfLines(lines, out);
  if (ggf != TRANSCRIPT_NONE) return ggf;
  return importTranscriptLines(lines, false, 1, FILE_MINIMUM_MOVES, out);
}

int importTranscriptText(const std::string& text, int minimum, int nth, TranscriptGame& out) {
  std::string taken = text.substr(0, CLIPBOARD_TEXT_CHARS);
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < taken.size()) {
    std::size_t lf = taken.find('\n', from);
    std::size_t end = lf == std::string::npos ? taken.size() : lf + 1;
    std::string line = taken.substr(from, end - from);
    if (line.size() > CLIPBOARD_LINE_CHARS) line.resize(CLIPBOARD_LINE_CHARS);
    lines.push_back(std::move(line));
    from = end;
  }
  if (nth <= 1) {
    int ggf = importGgfLines(lines, out);
    if (ggf != TRANSCRIPT_NONE) return ggf;
  }
  return importTranscriptLines(lines, true, nth, minimum, out);
}

int importGgfLines(const std::vector<std::string>& lines, TranscriptGame& out) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return looksLikeGgf(text) ? importGgfText(text, out) : TRANSCRIPT_NONE;
}

namespace {
// "name 40" -> "name": the disc count after the name is not part of it.
std::string nameBeforeCount(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  std::size_t space = text.find_last_of(' ');
  if (space != std::string::npos && text.find_first_not_of("0123456789", space + 1) == std::string::npos)
    text.resize(space);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void nameAfter(const std::string& line, const char* label, std::string& name) {
  std::size_t at = line.find(label);
  if (at != std::string::npos && name.empty()) name = nameBeforeCount(line.substr(at + std::strlen(label)));
}
}  // namespace

void transcriptPlayerNames(const std::vector<std::string>& lines, std::string& black, std::string& white) {
  black.clear();
  white.clear();
  std::string text;
  for (const std::string& line : lines) text += line;
  if (looksLikeGgf(text)) {
    ggfPlayerNames(text, black, white);
    return;
  }
  for (const std::string& line : lines) {
    nameAfter(line, " Black: ", black);
    nameAfter(line, " White: ", white);
  }
}

bool readTranscriptPlayerNames(const char* path, std::string& black, std::string& white) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return false;
  std::vector<std::string> lines;
  readLines(f, lines);
  std::fclose(f);
  transcriptPlayerNames(lines, black, white);
  return true;
}

std::string transcriptFileMessage(int result) {
  switch (result) {
    case TRANSCRIPT_OK: return "Transcript Read Successful.";
    case TRANSCRIPT_ERRORS: return "Transcript Incomplete or has Errors.";
    case TRANSCRIPT_NONE:
    case TRANSCRIPT_NOT_OTHELLO: return "No Transcripts Found";
    default: return "";
  }
}

std::string transcriptTextMessage(int result, int nth) {
  std::string n = std::to_string(nth);
  switch (result) {
    case TRANSCRIPT_OK: return "Transcript Read Successful. #" + n;
    case TRANSCRIPT_ERRORS: return "Found Errors or Incomplete #" + n;
    default: return "No Transcript Found. " + n;
  }
}

}  // namespace corvo
