#include "tools/game_review.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/rules.h"

namespace corvo {

namespace {
// Scores within this of 0 count as even when the turning point is looked for: a search score is not
// exact, and a quarter disc is no advantage.
constexpr double EVEN_MARGIN = 0.25;

bool sameScore(double a, double b) { return std::fabs(a - b) < 1e-9; }

void addToSummary(ReviewSideSummary& s, const ReviewEntry& e) {
  ++s.moves;
  s.totalLoss += e.loss;
  if (e.loss >= MISTAKE_LOSS) ++s.mistakes;
  if (e.loss >= BLUNDER_LOSS) ++s.blunders;
}

}  // namespace

bool reviewEntries(const GameBoard& start, const MoveList& moves, int count, std::vector<ReviewEntry>& out,
                   std::vector<GameBoard>& boards) {
  out.clear();
  boards.clear();
  GameBoard board = start;
  for (int k = 1; k <= count; ++k) {
    const int square = squareFromText(moves.entry(k));
    if (square < 0 || !isLegalMove(square % 8, square / 8, board, board.side)) {
      out.clear();
      boards.clear();
      return false;
    }
    ReviewEntry e;
    e.ply = k;
    e.square = square;
    e.side = board.side;
    e.empties = 0;
    for (std::uint8_t s : board.squares) e.empties += s == EMPTY;
    out.push_back(e);
    boards.push_back(board);
    playMove(square % 8, square / 8, board, nullptr);
  }
  return true;
}

bool reviewGame(const GameBoard& start, const MoveList& moves, int count, const ReviewOptions& options,
                ReviewScorer& scorer, GameReview& out, ReviewProgress progress, void* context) {
  out = GameReview{};
  std::vector<GameBoard> boards;
  if (!reviewEntries(start, moves, count, out.entries, boards)) return false;
  const int exactFrom = options.exactFrom < MIN_EXACT_EMPTIES ? MIN_EXACT_EMPTIES : options.exactFrom;
  ReviewMoveScore scores[64];
  const int total = static_cast<int>(out.entries.size());
  out.complete = true;
  for (int i = total - 1; i >= 0; --i) {
    ReviewEntry& e = out.entries[static_cast<std::size_t>(i)];
    if (progress) progress(context, total - 1 - i, total, e.ply);
    const int n = scorer.scoreMoves(boards[static_cast<std::size_t>(i)], e.empties <= exactFrom, scores);
    if (n <= 0) {
      out.complete = false;
      break;
    }
    int best = 0, played = -1;
    for (int m = 0; m < n; ++m) {
      if (scores[m].discs > scores[best].discs) best = m;
      if (scores[m].square == e.square) played = m;
    }
    if (played < 0) {  // the scorer left the move out: a fault of the scorer, not of the game
      out.complete = false;
      break;
    }
    e.score = scores[played].discs;
    e.bestScore = scores[best].discs;
    // the played move names itself when it is as good as the best
    e.bestSquare = sameScore(e.score, e.bestScore) ? e.square : scores[best].square;
    e.loss = e.bestScore > e.score ? e.bestScore - e.score : 0.0;
    e.exact = scores[played].exact && scores[best].exact;
    e.reviewed = true;
  }
  if (progress && out.complete) progress(context, total, total, 0);
  summarizeReview(out);
  return true;
}

double blackScoreAfter(const ReviewEntry& entry) { return entry.side == BLACK ? entry.score : -entry.score; }

// The turning point is where the side that ends behind gave its game away: the last of its moves
// that left it behind, from a position where it stood even or better, with the rest of the game
// never back to even for it. Where the loser was never even (or the game is drawn), it is the
// costliest move of the loser (of either side for a draw).
void summarizeReview(GameReview& review) {
  review.black = ReviewSideSummary{};
  review.white = ReviewSideSummary{};
  review.turningPly = 0;
  const ReviewEntry* last = nullptr;
  for (const ReviewEntry& e : review.entries) {
    if (!e.reviewed) continue;
    addToSummary(e.side == BLACK ? review.black : review.white, e);
    last = &e;
  }
  for (ReviewSideSummary* s : {&review.black, &review.white}) {
    s->averageLoss = s->moves ? s->totalLoss / s->moves : 0.0;
  }
  if (!last) return;
  const double final = blackScoreAfter(*last);
  const int loser = final > EVEN_MARGIN ? WHITE : final < -EVEN_MARGIN ? BLACK : EMPTY;
  auto forLoser = [loser](double blackScore) { return loser == BLACK ? blackScore : -blackScore; };
  if (loser != EMPTY) {
    for (auto it = review.entries.rbegin(); it != review.entries.rend(); ++it) {
      if (!it->reviewed) continue;
      const double after = forLoser(blackScoreAfter(*it));
      if (after >= -EVEN_MARGIN) break;  // the loser was still even here: nothing earlier turned it for good
      if (it->side != loser) continue;
      const double before = it->bestScore;  // the position's value for the loser, who is to move
      if (before >= -EVEN_MARGIN) {
        review.turningPly = it->ply;
        return;
      }
    }
  }
  const ReviewEntry* costliest = nullptr;
  for (const ReviewEntry& e : review.entries) {
    if (!e.reviewed || (loser != EMPTY && e.side != loser)) continue;
    if (!costliest || e.loss > costliest->loss) costliest = &e;
  }
  if (costliest && costliest->loss > 0) review.turningPly = costliest->ply;
}

std::vector<double> reviewedScores(const GameReview& review, int count) {
  std::vector<double> scores(static_cast<std::size_t>(count > 0 ? count : 0), std::nan(""));
  for (const ReviewEntry& e : review.entries) {
    if (e.reviewed && e.ply >= 1 && e.ply <= count) scores[static_cast<std::size_t>(e.ply - 1)] = e.score;
  }
  return scores;
}

std::string discsText(double discs, bool exact) {
  char text[32];
  if (exact) {
    std::snprintf(text, sizeof text, "%+d", static_cast<int>(std::lround(discs)));
  } else {
    std::snprintf(text, sizeof text, "%+.2f", discs);
  }
  // "+0" reads oddly for an even score
  if (std::string(text) == "+0" || std::string(text) == "+0.00" || std::string(text) == "-0.00") return exact ? "0" : "0.00";
  return text;
}

void reviewLine(const ReviewEntry& entry, char* out, int capacity) {
  const std::string played = discsText(entry.score, entry.exact);
  const std::string best = discsText(entry.bestScore, entry.exact);
  const std::string loss = entry.exact ? std::to_string(static_cast<int>(std::lround(entry.loss)))
                                       : discsText(entry.loss, false).substr(entry.loss > 0 ? 1 : 0);
  const MoveText move = textOfSquare(entry.square), bestMove = textOfSquare(entry.bestSquare);
  std::snprintf(out, static_cast<std::size_t>(capacity), "%.2s: %s, best %.2s: %s, loss %s", move.text,
                played.c_str(), bestMove.text, best.c_str(), loss.c_str());
}

}  // namespace corvo
