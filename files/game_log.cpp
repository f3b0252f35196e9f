/*
 * Formats a game as a text entry, with a player letter, result, disc counts and moves, and appends
 * it to a log file.
 */
#include "files/game_log.h"

#include <cstdio>

#include "game/rules.h"

namespace corvo {

std::string formatGameLogEntry(int code, const GameBoard& board, const MoveList& moves) {
  std::string entry;
  if (code == 1) entry += "W ";
  else if (code == 2) entry += "B ";
  else if (code == 4) entry += "S ";
  DiscCount count = countDiscs(board);
  if (count.black == count.white) entry += " (draw) ";
  else if ((code == 1 && count.white > count.black) || (code == 2 && count.black > count.white)) entry += " (win) ";
  else entry += " (loss) ";
  char counts[32];
  std::snprintf(counts, sizeof counts, "%d - %d \n", count.black, count.white);
  entry += counts;
  entry.append(moves.entry(1), 2 * MAX_GAME_MOVES);
  entry += "\n\n";
  return entry;
}

bool appendGameLogFile(const char* path, int code, const GameBoard& board, const MoveList& moves) {
  std::FILE* f = std::fopen(path, "ab");
  if (!f) return false;
  std::string entry = formatGameLogEntry(code, board, moves);
  bool ok = std::fwrite(entry.data(), 1, entry.size(), f) == entry.size();
  // fclose stands first so that the file is closed even after a short write; its failure counts
  // because buffered bytes may be written only then.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace corvo
