#pragma once
// The commands and keys whose work belongs to the game files: saved games and game-state slots,
// transcripts, the game log and the file-driven game. Each is one function so that the command table
// and the key table stay as they are when the work behind them changes.
#include "platform/window.h"

void loadGameCommand(Window owner);           // 22
void saveGameCommand(Window owner);           // 23
void exportTranscriptCommand(Window owner);   // 25
void importTranscriptCommand(Window owner);   // 26
void pasteTranscriptCommand(int minimumMoves, bool next);  // 927/27 and 928/28
void copyStateCommand();                      // 101
void pasteStateCommand(int slot);             // 102 slot 0, 109 / key V slot 2, 104 slot 1
void undoPasteCommand();                      // 103
void readOxPositionCommand();                 // 2955
void fileGameCommand();                       // 2958
void nextOpeningCommand();                    // 30
void appendToGameLog();                       // key 9

// Start-up: the entries game control calls for the file-driven game (the network layer adds its own
// when it is built in).
void installGameLinks();

// Start-up: the saved game named on the command line (already without its quotes). 1 loaded.
int loadGameAtStartUp(const char* path);
