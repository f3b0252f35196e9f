/*
 * Reads tournament game files into memory and replays their games. readWthorFolder picks files by
 * name and passes each to readWthorFile, which checks header and size before decodeGame turns the
 * fixed-size records into lists of squares. replayWthorGame then plays such a list on a local
 * board and works out from the rules the passes that the records omit.
 */
#include "files/wthor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/rules.h"

namespace corvo {

namespace {
constexpr int HEADER_BYTES = 16;
constexpr int RECORD_BYTES = 68;

unsigned u16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// 10 × row + column with a1 = 11 → column + 8 × row; -1 for a byte no square has.
int squareOfWthor(unsigned code) {
  // 34 gives row 2, column 3 and so square 19. The 0 after the last move gives row -1, and 19
  // gives column 8, so both are refused.
  int row = static_cast<int>(code / 10) - 1, column = static_cast<int>(code % 10) - 1;
  if (row < 0 || row > 7 || column < 0 || column > 7) return -1;
  return column + 8 * row;
}

// r must point at 68 readable bytes. Decoding stops at the first byte that names no square; the
// rest of moves stays 0, which is also a1, so only moveCount tells where the list ends.
WthorGame decodeGame(const unsigned char* r) {
  WthorGame g{};
  g.tournament = static_cast<std::uint16_t>(u16(r));
  g.blackPlayer = static_cast<std::uint16_t>(u16(r + 2));
  g.whitePlayer = static_cast<std::uint16_t>(u16(r + 4));
  g.blackDiscs = r[6];
  g.theoreticalScore = r[7];
  g.moveCount = 0;
  for (int i = 0; i < 60; ++i) {
    int square = squareOfWthor(r[8 + i]);
    if (square < 0) break;
    g.moves[g.moveCount++] = static_cast<std::int8_t>(square);
  }
  return g;
}
}  // namespace

bool readWthorFile(const std::string& path, WthorFile& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open";
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // Zero from fread means either end of file or failure; ferror tells them apart and has to be
  // asked before the stream is closed.
  bool readError = std::ferror(f);
  std::fclose(f);
  if (readError) {
    error = path + ": read error";
    return false;
  }
  if (bytes.size() < HEADER_BYTES) {
    error = path + ": shorter than its 16-byte header";
    return false;
  }
  const unsigned char* h = bytes.data();
  unsigned long count = h[4] | (h[5] << 8) | (h[6] << 16) | (static_cast<unsigned long>(h[7]) << 24);
  if (h[12] != 0 && h[12] != 8) {
    error = path + ": not an 8x8 game file";
    return false;
  }
  if (bytes.size() < HEADER_BYTES + count * RECORD_BYTES) {
    error = path + ": holds fewer games than its header says";
    return false;
  }
  // out is first written here, so a failed read leaves it as it was.
  out.gamesYear = static_cast<int>(u16(h + 10));
  out.theoreticalDepth = h[14] ? h[14] : 22;
  out.games.clear();
  out.games.reserve(count);
  for (unsigned long i = 0; i < count; ++i) out.games.push_back(decodeGame(h + HEADER_BYTES + i * RECORD_BYTES));
  return true;
}

bool readWthorFolder(const std::string& folder, std::vector<WthorFile>& out, std::string& error) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() > 8 && name.compare(0, 4, "WTH_") == 0 && name.compare(name.size() - 4, 4, ".wtb") == 0)
      paths.push_back(entry.path().string());
  }
  if (ec) {
    error = folder + ": cannot read the folder";
    return false;
  }
  if (paths.empty()) {
    error = folder + ": no WTH_*.wtb files";
    return false;
  }
  // From here on a failing file leaves out holding the files read before it, still unsorted.
  out.clear();
  for (const std::string& path : paths) {
    WthorFile file;
    if (!readWthorFile(path, file, error)) return false;
    out.push_back(std::move(file));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const WthorFile& a, const WthorFile& b) { return a.gamesYear < b.gamesYear; });
  return true;
}

namespace {
// Plays square for board.side without touching the current game (replays run on many threads).
void playReplayMove(GameBoard& board, int square) {
  static constexpr int DIRECTIONS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  int mover = board.side;
  for (const auto& d : DIRECTIONS) scanLine(d[0], square % 8, square / 8, d[1], board, mover, false);
  board.squares[square] = static_cast<std::uint8_t>(mover);
  board.side = static_cast<std::uint8_t>(opponentOf(mover));
}
}  // namespace

int replayWthorGame(const WthorGame& g, const std::function<void(const GameBoard&, int square)>& visit) {
  GameBoard board = startBoard();
  for (int i = 0; i < g.moveCount; ++i) {
    // Passes are not stored: the side that cannot move hands the turn over before the next move.
    if (countLegalMoves(board, board.side) == 0) board.side = static_cast<std::uint8_t>(opponentOf(board.side));
    int square = g.moves[i];
    // After a pass the other side may have no move either; the stored move is then illegal, and i,
    // the count of moves played so far, is returned.
    if (!isLegalMove(square % 8, square / 8, board, board.side)) return i;
    visit(board, square);
    playReplayMove(board, square);
  }
  return g.moveCount;
}

}  // namespace corvo
