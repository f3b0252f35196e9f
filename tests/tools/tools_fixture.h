#pragma once
// Shared set-up of the tools tests: a scratch working folder, positions from random games, files of
// training records.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/board/engine_position.h"
#include "game/game_board.h"

using namespace corvo;

// The working directory is a fresh empty folder for the object's life.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string& path() const { return path_; }

 private:
  std::string previous_;
  std::string path_;
};

std::vector<std::uint8_t> fileBytes(const std::string& name);  // empty when missing
void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);
long sizeOfFile(const std::string& name);  // -1 when missing

// Boards met in seeded random games (both colours present, the side to move as played).
std::vector<GameBoard> randomBoards(std::uint32_t seed, int games);
// The board after the first moves of a seeded random game with exactly this many discs, its side to
// move having a legal move.
GameBoard boardWithDiscs(std::uint32_t seed, int discs);

EnginePosition positionOf(const GameBoard& board);

// A training record of the board with the value byte.
std::vector<std::uint8_t> recordOf(const GameBoard& board, std::uint8_t value);

// Records cut out of a file, sorted: the multiset of its records.
std::vector<std::string> sortedRecords(const std::vector<std::uint8_t>& bytes, int recordBytes);
