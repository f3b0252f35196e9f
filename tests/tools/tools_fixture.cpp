/*
 * Gives tests a temporary working directory, whole-file byte helpers and boards drawn from seeded
 * random games. Both board generators start from the start board and advance it with the same
 * random step, whose generator state is passed by reference, so a seed fixes the whole sequence.
 * Boards then become engine positions and from there training record bytes, which can be compared
 * as sorted lists.
 */
#include "tests/tools/tools_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/board/line_tables.h"
#include "engine/eval/training_sample.h"
#include "game/lcg_random.h"
#include "game/rules.h"

using namespace corvo;

ScratchFolder::ScratchFolder() {
  char here[PATH_MAX];
  previous_ = ::getcwd(here, sizeof here) ? here : ".";
  std::string pattern = std::filesystem::temp_directory_path().string() + "/corvo-tools-XXXXXX";
  // mkdtemp overwrites the X's in place, hence the writable string; on failure path_ stays empty
  // and the next line aborts.
  if (::mkdtemp(pattern.data())) path_ = pattern;
  if (path_.empty() || ::chdir(path_.c_str()) != 0) std::abort();
}

ScratchFolder::~ScratchFolder() {
  // Steps out before deleting, so the process is not left in a removed directory.
  if (::chdir(previous_.c_str()) != 0) std::abort();
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> fileBytes(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    // An int keeps the byte 0xFF distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

long sizeOfFile(const std::string& name) {
  std::error_code e;
  const auto size = std::filesystem::file_size(name, e);
  return e ? -1 : static_cast<long>(size);
}

namespace {
// Plays a random legal move for the side to move; false at the end of the game.
bool randomMove(GameBoard& b, std::uint32_t& state) {
  if (isGameOver(b)) return false;
  int legal[64], n = 0;
  for (int s = 0; s < 64; ++s)
    if (isLegalMove(s % 8, s / 8, b, b.side)) legal[n++] = s;
  // The remainder needs n above zero: while the game is not over, the side to move must have a
  // move.
  const int s = legal[lcgNext(state) % n];
  playMove(s % 8, s / 8, b, nullptr);
  return true;
}
}  // namespace

std::vector<GameBoard> randomBoards(std::uint32_t seed, int games) {
  std::vector<GameBoard> boards;
  std::uint32_t state = seed;
  for (int g = 0; g < games; ++g) {
    GameBoard b = startBoard();
    while (randomMove(b, state)) {
      // Counted after the move, so the start board is never stored but a final board can be.
      const DiscCount d = countDiscs(b);
      if (d.black > 0 && d.white > 0) boards.push_back(b);
    }
  }
  return boards;
}

GameBoard boardWithDiscs(std::uint32_t seed, int discs) {
  // A game that misses the target is dropped and the next seed tried. A count no game can satisfy
  // loops for ever, such as 64, where a full board leaves no legal move.
  for (std::uint32_t state = seed;; ++state) {
    GameBoard b = startBoard();
    std::uint32_t s = state;
    while (true) {
      const DiscCount d = countDiscs(b);
      if (d.black + d.white == discs && countLegalMoves(b, b.side) > 0 && d.black && d.white) return b;
      if (d.black + d.white >= discs || !randomMove(b, s)) break;
    }
  }
}

EnginePosition positionOf(const GameBoard& board) {
  initBoardTables();
  EnginePosition p;
  boardToPosition(board, p);
  return p;
}

std::vector<std::uint8_t> recordOf(const GameBoard& board, std::uint8_t value) {
  const TrainingRecord r = trainingRecordOf(positionOf(board), value);
  return {r.bytes, r.bytes + sizeof r.bytes};
}

std::vector<std::string> sortedRecords(const std::vector<std::uint8_t>& bytes, int recordBytes) {
  std::vector<std::string> out;
  // A partial record at the end is dropped: 70 bytes in records of 32 give two, at 0 and 32.
  for (std::size_t at = 0; at + recordBytes <= bytes.size(); at += recordBytes)
    out.emplace_back(reinterpret_cast<const char*>(&bytes[at]), recordBytes);
  std::sort(out.begin(), out.end());
  return out;
}
