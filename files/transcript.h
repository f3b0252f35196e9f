#pragma once
// Text transcripts: the program's own layout (a grid of move numbers, the players, the move string) and
// the reading of games from other programs' text: grids, also several side by side, or plain move strings.
#include <string>
#include <vector>

#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

// What an import found.
constexpr int TRANSCRIPT_NONE = 0;      // no game in the text
constexpr int TRANSCRIPT_OK = 1;        // a game that is legal to its end
constexpr int TRANSCRIPT_ERRORS = 2;    // a game with an illegal entry or that stops before the end
constexpr int TRANSCRIPT_NO_FILE = 3;   // the file did not open
constexpr int TRANSCRIPT_NOT_OTHELLO = 4;  // a GGF record of another game or board size: nothing read

struct TranscriptGame {
  GameBoard startBoard;
  MoveList moves;
};

std::string exportTranscriptText(const GameBoard& startBoard, const MoveList& moves, const char* blackName,
                                 const char* whiteName);

// The grid rules; positions beyond the end of the line read as nothing.
bool isGridRow(const std::string& line, int start, int step);
// Start and step of the first (clipboard: the nth) grid row on the line; false if none.
bool findGridRow(const std::string& line, bool clipboard, int nth, int& start, int& step);

// The whole import of a text split into lines (each with its line feed). clipboard selects the
// clipboard's rules, nth the board when several stand side by side, minimum the move count the
// whole-text rule must exceed. Fills out only when a game is found.
int importTranscriptLines(const std::vector<std::string>& lines, bool clipboard, int nth, int minimum,
                          TranscriptGame& out);

// Both also read a GGF record (other programs' exchange format) when the text holds one.
int importTranscriptFile(const char* path, TranscriptGame& out);
int importTranscriptText(const std::string& text, int minimum, int nth, TranscriptGame& out);

int importGgfLines(const std::vector<std::string>& lines, TranscriptGame& out);

// The players' names a transcript or GGF record carries (" Black: name 40", PB[name]); empty when
// the text names none. The menu's import leaves the game's names alone; saved copies keep them.
void transcriptPlayerNames(const std::vector<std::string>& lines, std::string& black, std::string& white);
bool readTranscriptPlayerNames(const char* path, std::string& black, std::string& white);

// Puts the standard start under the moves and reports whether they are legal to the end of the game.
int checkTranscriptGame(TranscriptGame& game);
// The same from the game's own start board.
int checkTranscriptMoves(TranscriptGame& game);

// The status texts: file imports and clipboard imports (the latter carry nth).
std::string transcriptFileMessage(int result);
std::string transcriptTextMessage(int result, int nth);

}  // namespace corvo
