#pragma once

namespace corvo {
// The file-driven game: the engine plays a series of games against another program through two files
// in the working directory, "outmoves.txt" (ours) and "inmoves.txt" (theirs); a file is consumed by
// deleting it. Also the tournament's 12-move openings from "outBoards.txt".
struct GameLinks;

// Hands a move ("d3") or "pass" to the other program. Waits up to 5 s for it to take the previous one,
// then overwrites; gives up with a status text when the file cannot be created after a few seconds.
void writeOutMove(const char* text);

// True if "inmoves.txt" was there and was consumed (its move played when legal).
bool readInMove();

// One 40 ms step while fileGame is on.
void fileGameStep();

// "&File System Game": the file game on or off.
void toggleFileGame();

// Fills moves with the k-th (1-based) 12-move opening; false when the file does not open.
bool readOpening(int k);

// The entries game control calls for the file game.
void fillFileGameLinks(GameLinks& links);

}  // namespace corvo
