#pragma once
// A plain minimax to the end of the game on GameBoard with the rules' own move code: the reference the
// engine's solvers must agree with. Scores are the engine's: WHITE's view, 3 per disc, empties to the
// winner.
#include <cstdint>
#include <string>

#include "game/game_board.h"

using namespace corvo;

// Exact score with board.side to move.
int referenceScore(const GameBoard& board);

// A position with the given number of empties reached by random legal play from the start (seeded), or
// false when the random game ended first.
bool randomPlayedPosition(std::uint32_t seed, int empties, GameBoard& out);

// A board with the given number of empties and random discs of both colours anywhere (many passes and
// unplayable squares), side to move random.
GameBoard randomFilledPosition(std::uint32_t seed, int empties);

// 'X' black, 'O' white, anything else empty; side BLACK or WHITE.
GameBoard boardFromText(const std::string& squares, int side);
