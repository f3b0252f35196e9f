/*
 * Gives the per-ply arrays static storage, so no ply allocates.
 */
#include "engine/board/ply_stacks.h"

EnginePosition positionStack[POSITION_STACK_SIZE];
MoveListEntry plyMoveLists[PLY_MOVE_LISTS][MOVE_LIST_SIZE];
