#pragma once
// The commands and keys whose work belongs to the game files: saved games and game-state slots,
// transcripts, the game log and the file-driven game. Each is one function so that the command table
// and the key table stay as they are when the work behind them changes.
#include "platform/window.h"

namespace corvo {

void loadGameCommand(Window owner);          // "&Load..."
void saveGameCommand(Window owner);          // "&Save as..."
void exportTranscriptCommand(Window owner);  // "&Export Transcript..."
void importTranscriptCommand(Window owner);  // "&Import Transcript..."
// "&Paste Transcript from Clipboard" and "&Clipboard Paste Transcript..." (6 moves at least), "Next
// &Transcript" in both menus (the next board of the text, 10 moves at least).
void pasteTranscriptCommand(int minimumMoves, bool next);
void copyStateCommand();  // "&Copy Game State"
// "&Paste Game State" (slot 0), "Paste from &Last Game Loaded" (slot 1), "Paste from Last Changed
// Move (v)" and key V (slot 2).
void pasteStateCommand(int slot);
void undoPasteCommand();       // "&Undo Paste Game State"
void readOxPositionCommand();  // "Read o-x position from clipboard"
void fileGameCommand();        // "&File System Game", on and off
void nextOpeningCommand();     // the next opening of "outBoards.txt" (a command message)
void appendToGameLog();        // key 9

// Start-up: the entries game control calls for the file-driven game (the network layer adds its own
// when it is built in).
void installGameLinks();

// Start-up: the saved game named on the command line (already without its quotes). True when loaded.
bool loadGameAtStartUp(const char* path);

}  // namespace corvo
