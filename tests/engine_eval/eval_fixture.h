#pragma once
// Shared set-up of the evaluation tests: engine tables, weights made to order, positions from random
// games and from boards laid out by hand.
#include <cstdint>
#include <vector>

#include "engine/board/engine_position.h"
#include "game/game_board.h"

using namespace corvo;

// A weights file (four blocks) with every byte = fill and both floats of every block as given.
std::vector<std::uint8_t> uniformWeights(std::uint8_t fill, float parity = 0.0f, float tempo = 0.0f);
// Installs the file (asserting success) and prepares the engine for plain pattern evaluation:
// tables built, PHASE_MIDGAME, brain 0, sampling off.
void useWeights(const std::vector<std::uint8_t>& file);

// Positions met in seeded random games: every position of every game, both sides to move as played.
std::vector<GameBoard> randomGameBoards(std::uint32_t seed, int games);

EnginePosition positionOf(const GameBoard& board);

// A board from 64 characters a1…h8: 'O' WHITE, 'X' BLACK, anything else empty.
GameBoard boardFromText(const char* squares, int side);

// Runs the body with the working directory set to a fresh empty folder, then restores it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  long fileSize(const char* name) const;  // -1 when missing
  std::vector<std::uint8_t> fileBytes(const char* name) const;

 private:
  std::vector<char> previous_;
  std::vector<char> path_;
};
