/*
 * Brings a table's record back to a known state in nested steps: initTable includes
 * resetTableGame, which includes clearTableRequests.
 */
#include "net/net_table.h"

namespace corvo {

void clearTableRequests(NetTable& table) {
  for (int side = 0; side < 3; ++side) {
    table.spareFlag[side] = 0;
    table.takebackRequest[side] = 0;
    table.continueRequest[side] = 0;
    table.newGameRequest[side] = 0;
  }
}

// Seats, players and time settings are left as they are, so a rematch keeps them.
void resetTableGame(NetTable& table) {
  clearTableRequests(table);
  clearMoveList(table.moves);
  table.blackTime = 0;
  table.whiteTime = 0;
  table.status = 3;
  setStartBoard(table.board);
}

void initTable(NetTable& table) {
  table.timeSetting[0] = 5;
  table.timeSetting[1] = 5;
  table.seated = 0;
  resetTableGame(table);
  table.player[0] = 0;
  table.player[WHITE] = 0;
  table.player[BLACK] = 0;
}

NetTable makeNetTable() {
  NetTable table{};
  initTable(table);
  return table;
}

}  // namespace corvo
