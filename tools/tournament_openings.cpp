#include "tools/tournament_openings.h"

#include <algorithm>
#include <map>

#include "platform/atomic_file.h"

namespace corvo {

namespace {
// The four symmetries of the board that keep the start position, as maps of (column, row).
int mapped(int square, int symmetry) {
  const int c = square % 8, r = square / 8;
  switch (symmetry) {
    case 1: return (7 - c) + 8 * (7 - r);  // half turn
    case 2: return r + 8 * c;              // the a1-h8 diagonal
    case 3: return (7 - r) + 8 * (7 - c);  // the a8-h1 diagonal
    default: return square;
  }
}

constexpr int F5 = 5 + 8 * 4;

std::string lineText(const std::vector<int>& squares, int symmetry) {
  std::string text;
  for (int s : squares) {
    const int m = mapped(s, symmetry);
    text += static_cast<char>('a' + m % 8);
    text += static_cast<char>('1' + m / 8);
  }
  return text;
}

// The game's opening written so that it starts with f5; "" when it has fewer than twelve moves.
std::string openingOf(const WthorGame& game) {
  std::vector<int> squares;
  replayWthorGame(game, [&](const GameBoard&, int square) {
    if (static_cast<int>(squares.size()) < OPENING_MOVES) squares.push_back(square);
  });
  if (static_cast<int>(squares.size()) < OPENING_MOVES) return {};
  for (int symmetry = 0; symmetry < 4; ++symmetry)
    if (mapped(squares[0], symmetry) == F5) return lineText(squares, symmetry);
  return {};
}
}  // namespace

std::vector<std::string> tournamentOpenings(const std::vector<WthorFile>& files, int count, int minGames) {
  std::map<std::string, int> played;
  for (const WthorFile& file : files)
    for (const WthorGame& game : file.games)
      if (std::string line = openingOf(game); !line.empty()) ++played[line];
  std::vector<std::pair<std::string, int>> lines(played.begin(), played.end());
  // The map gives the text order; a stable sort by count keeps it among equals.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> out;
  for (const auto& [line, games] : lines) {
    if (games < minGames || (count > 0 && static_cast<int>(out.size()) >= count)) break;
    out.push_back(line);
  }
  return out;
}

bool writeTournamentOpenings(const char* path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  return writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace corvo
