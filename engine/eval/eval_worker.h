#pragma once
// The part of a search's own state that the move ordering and the shallow cut test below the search
// work on: the per-ply positions and move lists, the ordering keys and the kept children. The search's
// SearchWorker extends it; one is allocated once and reused, one per searching thread.
#include <cstdint>

#include "engine/board/ply_stacks.h"
#include "engine/eval/eval_state.h"

namespace corvo {

// The plies whose one-ply ordering children are kept, so that the search copies them instead of making
// them again (sortPlyLimit reaches 15 at most).
constexpr int KEPT_CHILD_PLIES = 16;

struct EvalWorker {
  EvalState eval;
  EnginePosition positions[POSITION_STACK_SIZE];
  MoveListEntry moveLists[PLY_MOVE_LISTS][MOVE_LIST_SIZE];
  int lineMove[SEARCH_PLIES];  // square of the move being searched at that ply
  // The latest ordering key of a move of a side to a square, indexed [side][square] with side WHITE (1)
  // or BLACK (2); row 0 is unused. Never cleared: it keeps its contents from one search to the next.
  int lastMoveScore[3][64];
  // The one-ply ordering evaluation's results by ply and square; bit s of orderedSquares[ply] says that
  // orderedEval[ply][s] holds the child of s, of childSquares[ply] that orderedChildren[ply][s] is it.
  int orderedEval[SEARCH_PLIES][64];
  std::uint64_t orderedSquares[SEARCH_PLIES];
  EnginePosition orderedChildren[KEPT_CHILD_PLIES][64];
  std::uint64_t childSquares[SEARCH_PLIES];
};

}  // namespace corvo
