#pragma once

namespace corvo {
// What game control and the thinking thread ask of the layers above them: the network participant,
// the file-driven game and the game-state slots. Those layers install their entries at start-up; null
// entries do nothing. writeOutMove is called on the thinking thread, the others on the window thread.
struct GameLinks {
  void (*sendMove)(int column, int row);  // the local player's move in a network game
  void (*sendTimeLoss)(int side);         // this side (1 WHITE, 2 BLACK) lost on time
  void (*forgetNetSetupDialog)();         // a network game begins
  void (*fileGameStep)();                 // one timer step of the file-driven game
  void (*writeOutMove)(const char* text);  // the engine's move ("d3") in a file-driven game
  // The game as it stands goes into its game-state slot: before a move or takeover from an earlier
  // position drops the moves after it, and when a suggestion starts.
  void (*saveLastChangedState)();
  void (*saveSuggestState)();
};

// nullptr installs the empty links. The links must outlive their use.
void setGameLinks(const GameLinks* links);
const GameLinks& gameLinks();

}  // namespace corvo
