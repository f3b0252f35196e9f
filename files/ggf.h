#pragma once
// GGF game records as other Othello software exchanges them:
//   (;GM[Othello]PC[..]PB[black]PW[white]RE[+4]TY[8]BO[8 <64 squares> <side>]B[f5]W[d6]...;)
// Squares in BO are '-' empty, '*' black, 'O' white, then the side to move; a pass is PA. BO gives the
// game's start board, so a record from a set-up position keeps it; passes are implied in the game
// record.
#include <string>

#include "files/transcript.h"

namespace corvo {

// Fills out (the start board of BO, standard when there is none, and the moves) and returns a
// TRANSCRIPT_* result: TRANSCRIPT_NOT_OTHELLO for a record of another game (GM) or board size (TY, BO),
// TRANSCRIPT_NONE when the text holds no record or a record without a legal first move.
int importGgfText(const std::string& text, TranscriptGame& out);

bool looksLikeGgf(const std::string& text);

// The first record as a game for a peer that sets up positions, with every fault refused: false, with
// problem naming the first fault, when there is no Othello record, the board is not 8×8 or a move is
// not legal (PA included); out is then unchanged. sideToMove is the side the record leaves to move,
// which differs from the last board's when that side must pass and the record has not said PA yet.
bool readGgfGame(const std::string& text, TranscriptGame& out, int& sideToMove, std::string& problem);

// PB[...] and PW[...] of the first record; empty where missing.
void ggfPlayerNames(const std::string& text, std::string& black, std::string& white);

// The record of a game from its start board; passes are written as PA where a side moves twice.
// moveScores, where given, holds a score per recorded move (discs for the side that moved; NaN for
// none), written after the move as other analysis boards read it: B[c4/-3.00].
std::string exportGgfText(const GameBoard& startBoard, const MoveList& moves, const char* blackName,
                          const char* whiteName, const double* moveScores = nullptr);

}  // namespace corvo
