#pragma once
// GGF game records as other Othello software exchanges them:
//   (;GM[Othello]PC[..]PB[black]PW[white]RE[+4]TY[8]BO[8 <64 squares> <side>]B[f5]W[d6]...;)
// Squares in BO are '-' empty, '*' black, 'O' white; a pass is PA. Only games from the standard start
// are read, since the game record keeps moves from its start board and passes are implied.
#include <string>

#include "files/transcript.h"

// Fills out (standard start, the moves) and returns a TRANSCRIPT_* result; TRANSCRIPT_NONE when the text
// holds no readable Othello record from the standard start.
int importGgfText(const std::string& text, TranscriptGame& out);

bool looksLikeGgf(const std::string& text);

// The first record as a game from any start board (BO, the standard start when missing), for peers
// that set up positions. Moves may carry "/eval/time"; PA passes and passes left implied are both
// accepted, and a start board whose side to move must pass hands the move over. False, with problem
// naming the first fault, when there is no Othello record or a move is not legal; out is then unchanged.
// sideToMove is the side the record leaves to move, which differs from out's board when that side must
// pass and the record has not said PA yet.
bool readGgfGame(const std::string& text, TranscriptGame& out, int& sideToMove, std::string& problem);

// PB[...] and PW[...] of the first record; empty where missing.
void ggfPlayerNames(const std::string& text, std::string& black, std::string& white);

// The record of a game from its start board; passes are written as PA where a side moves twice.
std::string exportGgfText(const GameBoard& startBoard, const MoveList& moves, const char* blackName,
                          const char* whiteName);
