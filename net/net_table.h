#pragma once
// The game record the network server keeps for each of its six tables. Per-side arrays are indexed
// by the side value (1 = WHITE, 2 = BLACK); entry 0 is unused.
#include <cstdint>

#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

constexpr int NET_TABLE_COUNT = 6;

struct NetTable {
  std::int32_t player[3];           // client slot holding that side
  std::int32_t spareFlag[3];        // cleared with the requests, never set
  std::int32_t takebackRequest[3];
  std::int32_t continueRequest[3];
  std::int32_t newGameRequest[3];
  std::int32_t status;  // 3 while the game runs; 1 or 2 once a side lost on time or resigned
  GameBoard board;
  std::int32_t blackTime;  // seconds used, as last reported by the side's client
  std::int32_t whiteTime;
  std::int32_t timeSetting[2];  // [0] minutes, [1] a second setting; both 5 after initTable
  std::int32_t seated;          // 0-2
  MoveList moves;
};

// Every side's requests (take-back, continue, new game) and spare flag cleared.
void clearTableRequests(NetTable& table);

// Requests cleared, moves and both times zeroed, status 3, the start position on the table's board.
// The local game is left alone: a server resetting a table must not wipe the host's own game.
void resetTableGame(NetTable& table);

// timeSetting 5 and 5, nobody seated, resetTableGame, both players 0.
void initTable(NetTable& table);

// Construction: zeroed moves, then initTable.
NetTable makeNetTable();

}  // namespace corvo
