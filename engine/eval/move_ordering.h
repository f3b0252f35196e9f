#pragma once
// Move ordering by one-ply evaluation and the ordering sort the search uses on every list.
#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

namespace corvo {

struct EvalWorker;

CORVO_KERNEL_BEGIN
// Scores entries first…count of list (first = 2 when hint is a square, keeping the hinted move at entry
// 1; 1 when hint is NO_MOVE) by making each on the worker's positions[ply] from positions[ply − 1] and
// evaluating it; the key (the score for WHITE, its negation for BLACK, cut to 16 bits) goes into the
// entry's sortKey and into the worker's lastMoveScore of the side. Then sorts the entries. Slot ply is left holding
// the last scored child. visit, when given, is called on every scored child as it is made (the search
// prefetches the table buckets it is about to probe). Returns 0.
using ChildVisit = void (*)(EvalWorker& w, const EnginePosition& child, int side);
int orderMovesByEval(EvalWorker& w, MoveListEntry* list, int side, int count, int ply, int hint,
                     ChildVisit visit = nullptr);

// The evaluations orderMovesByEval found are kept by ply and square until the next ordering at that
// ply, so that the shallow cut test need not evaluate a scored child again. The search forgets a
// ply's before each node orders its children (a node that orders another way leaves none), and
// nothing is kept while evaluation has side effects or draws random numbers. Returns whether the
// child of the move at square was scored, with its evaluation in value.
bool orderedChildEval(EvalWorker& w, int ply, int square, int& value);
void forgetOrderedEvals(EvalWorker& w, int ply);

// The child record orderMovesByEval made for the move at square on plies below 16 (whatever the
// evaluation does), kept and forgotten with the evaluations; nullptr when there is none. The same
// record makeChildMove makes from positions[ply − 1] while that slot stays as it was.
const EnginePosition* orderedChild(EvalWorker& w, int ply, int square);

// Sorts entries first…last by sortKey, highest first: an insertion pass with gap 3, then one with gap 1,
// each moving an entry back only past strictly smaller keys.
void sortMoves(MoveListEntry* list, int first, int last);

// The index of the entry sortMoves(list, first, last) puts at first, found without moving anything: the
// highest key, and among equal keys the one the gap-3 pass leaves foremost (the lowest run, i - first
// mod 3, then the lowest index). The search makes that child, and asks for its table bucket, before
// it sorts.
int leadingEntry(const MoveListEntry* list, int first, int last);

// The two insertion passes themselves: what sortMoves does on long ranges and without 512-bit
// vectors, and the reference its rank sort is tested against. A pass with gap g sorts each of the g
// interleaved runs stably, so the result is a stable sort of the gap-3 pass's output.
void sortMovesByInsertion(MoveListEntry* list, int first, int last);
CORVO_KERNEL_END

}  // namespace corvo
