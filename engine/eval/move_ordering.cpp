#include "engine/eval/move_ordering.h"

#include "engine/board/make_move.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/search/search_state.h"

int orderMovesByEval(MoveListEntry* list, int side, int count, int ply, int hint) {
  const int first = hint != NO_MOVE ? 2 : 1;
  EnginePosition& child = positionStack[ply];
  for (int i = first; i <= count; ++i) {
    makeChildMove(positionStack[ply - 1], child, list[i].move, side);
    const int e = evaluate(child);
    const std::int16_t key = static_cast<std::int16_t>(side == WHITE ? e : -e);
    list[i].sortKey = key;
    searchTables.lastMoveScore[side == WHITE ? WHITE : BLACK][list[i].move.square & 63] = key;
  }
  sortMoves(list, first, count);
  return 0;
}

namespace {
void insertionPass(MoveListEntry* list, int first, int last, int gap) {
  for (int i = first + gap; i <= last; ++i) {
    const MoveListEntry moving = list[i];
    int j = i;
    while (j - gap >= first && list[j - gap].sortKey < moving.sortKey) {
      list[j] = list[j - gap];
      j -= gap;
    }
    list[j] = moving;
  }
}
}  // namespace

void sortMoves(MoveListEntry* list, int first, int last) {
  insertionPass(list, first, last, 3);
  insertionPass(list, first, last, 1);
}
