#pragma once
// Every legal move of a position scored by the engine, for corvo analyze and the NBoard hint. Each move
// is played and the reply searched at the same level, so that the moves' scores compare; where the
// level would solve win/loss/draw the reply is solved exactly instead, so a score is either a search
// score or an exact disc difference, never a bare result.
#include <string>

#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

struct MoveScore {
  int square = 0;       // 0-63
  int value = 0;        // WHITE-positive engine score: evaluation units, or 3 per disc when exact
  bool exact = false;
  int depth = 0;        // plies below the move: the level's depth, or the empties left when exact
  std::string line;     // the move and what the table knows of the best reply line, "d3c3c4"
  double discs = 0.0;   // the score in discs for the side that plays the move
};

struct AnalysisRequest {
  GameBoard board;  // the position analysed; the game before it plays no part
  int level = 8;    // a level of LEVEL_TABLE
  bool exact = false;
};

// Scores the moves of board.side, best first, into out (room for 64 entries) and adds the nodes
// searched to nodes. Returns the number of moves; 0 when the side to move has none (it must pass, or
// the game is over); -1 when currentGame.stopRequested was raised before the last move was scored.
// With stopped given, a stop instead returns the moves scored before it (best first; the move whose
// search it cut is left out) and sets *stopped. Needs startEngineSession first; leaves the session's
// game at the last move searched.
int analyzeMoves(const AnalysisRequest& request, MoveScore* out, unsigned long long& nodes,
                 bool* stopped = nullptr);

// The score for the mover in discs as text: "+4" exact, "+1.25" otherwise.
std::string scoreText(const MoveScore& score);

}  // namespace corvo
