#pragma once
// A whole game scored move by move against the engine's best: for each move the score of the move
// played and of the best move, both in discs for the side that moved, and what the choice cost. The
// engine is reached through ReviewScorer, so the review's own rules (which plies are exact, the
// summaries, the turning point) are tested without a search.
#include <string>
#include <vector>

#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

// Mistakes and blunders, by the discs a move gave away.
constexpr double MISTAKE_LOSS = 4.0;
constexpr double BLUNDER_LOSS = 10.0;
// Whatever the level, the last moves are always scored exactly: they take milliseconds.
constexpr int MIN_EXACT_EMPTIES = 14;

struct ReviewMoveScore {
  int square = 0;
  double discs = 0.0;  // for the side to move
  bool exact = false;
};

// Scores every legal move of board (board.side to move; it has at least one) into out, room for 64.
// All moves of one call come from one search depth (or are all exact) so that they compare. Returns
// the number of moves, or -1 when the review was stopped before every move had its score.
class ReviewScorer {
 public:
  virtual ~ReviewScorer() = default;
  virtual int scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) = 0;
};

struct ReviewEntry {
  int ply = 0;          // 1 for the game's first move; passes have no entry
  int square = 0;       // the move played
  int side = BLACK;     // who played it
  int empties = 0;      // empty squares before the move
  double score = 0.0;   // the move played, in discs for side
  int bestSquare = 0;
  double bestScore = 0.0;
  double loss = 0.0;    // bestScore - score, never below 0
  bool exact = false;
  bool reviewed = false;  // false where a stop came first
};

struct ReviewSideSummary {
  int moves = 0;  // reviewed moves of the side
  double totalLoss = 0.0;
  double averageLoss = 0.0;
  int mistakes = 0;  // loss of MISTAKE_LOSS or more, blunders included
  int blunders = 0;  // loss of BLUNDER_LOSS or more
};

struct GameReview {
  std::vector<ReviewEntry> entries;  // one per recorded move, in game order
  ReviewSideSummary black, white;
  int turningPly = 0;  // the move where the game turned (below); 0 when no move is reviewed
  bool complete = false;
};

struct ReviewOptions {
  int exactFrom = 20;  // exact scores where this many empties or fewer remain before the move
};

// Called before each ply is scored (done of total plies scored so far, and the ply now scored) and
// once when all are (ply 0).
using ReviewProgress = void (*)(void* context, int done, int total, int ply);

// The moves of a game: the start board and the first count entries of moves, replayed by the rules.
// Returns false (out left empty) when an entry is not legal where it stands.
bool reviewEntries(const GameBoard& start, const MoveList& moves, int count, std::vector<ReviewEntry>& out,
                   std::vector<GameBoard>& boards);

// Scores every move of the game, last move first, so that the exact solves of late plies are in the
// scorer's table when the earlier ones run. A stop keeps what was scored (complete = false). Returns
// false when the record does not replay.
bool reviewGame(const GameBoard& start, const MoveList& moves, int count, const ReviewOptions& options,
                ReviewScorer& scorer, GameReview& out, ReviewProgress progress = nullptr, void* context = nullptr);

// The summaries and the turning point from the reviewed entries.
void summarizeReview(GameReview& review);

// The score after entry's move from Black's side, as the graph draws it.
double blackScoreAfter(const ReviewEntry& entry);

// The score of each recorded move for the side that moved, NaN where it was not reviewed: what the
// GGF writer puts after each move.
std::vector<double> reviewedScores(const GameReview& review, int count);

// A score in discs as the review shows it: "+3", "-0.50", and "0" or "0.00" when even.
std::string discsText(double discs, bool exact);

// "c4: -3, best e6: +1, loss 4" (exact scores as whole discs, others with two decimals).
void reviewLine(const ReviewEntry& entry, char* out, int capacity);

}  // namespace corvo
