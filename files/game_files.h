#pragma once
// The current game's files and game states: what the File and Edit menus do with them. Every operation
// stops a running thinking job first, since the job would otherwise play into the changed game; the
// callers redraw afterwards.
#include <string>

namespace corvo {

// Saved games (".cv3"). saveGame first writes a temporary file beside path and renames it over, so a
// failed save keeps the previous file. loadGame changes the game only when the whole file reads; it
// returns 1 when loaded, 0 when the file did not open, or a SAVED_GAME_* failure code (the game is then
// unchanged and the status box says the file is not a saved game). Both leave replayCurrent and drawing
// to the caller.
int saveGame(const char* path);
int loadGame(const char* path);

// The game-state slots of the Edit menu (the slots themselves live with game control).
void pasteState(int slot);
void undoPaste();

// "Read o-x position from clipboard": squares from the first 64 characters ('O' WHITE, 'X' BLACK,
// anything else or missing EMPTY), character 65 'O' for WHITE to move; no moves.
void readOxPosition(const char* text);

// Transcripts. The transcript number picks the board when several stand side by side.
bool exportTranscript(const char* path);  // true when written
// A file that holds a game replaces the game on the board with it (a new game first); one that holds
// none leaves the game as it was. Either way the status box says what was found. True when replaced.
bool importTranscriptIntoGame(const char* path);
void importTranscriptFromText(const std::string& text, int minimum);
int transcriptNumber();
void setTranscriptNumber(int n);

// Appends the displayed game to "gamelog.txt" with the given player code.
void appendGameLog(int code);

}  // namespace corvo
