/*
 * Gives each thread its own position records and move lists, one per ply.
 */
#include "engine/board/ply_stacks.h"

thread_local EnginePosition positionStack[POSITION_STACK_SIZE];
thread_local MoveListEntry plyMoveLists[PLY_MOVE_LISTS][MOVE_LIST_SIZE];
