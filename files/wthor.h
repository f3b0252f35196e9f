#pragma once
// The WTHOR database of tournament games (WTH_<year>.wtb), read for building the book and the weights.
// File layout, little-endian: a 16-byte header (century, year, month, day of creation; u32 games;
// u16 0; u16 year of the games; u8 board size 0 or 8; u8 solitaire flag; u8 depth of the theoretical
// score, 0 meaning 22; u8 reserved), then 68-byte records: u16 tournament | u16 black player |
// u16 white player | u8 black's discs at the end | u8 theoretical score | 60 moves (10 × row + column,
// a1 = 11 … h8 = 88; 0 after the last move; passes are not stored).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/game_board.h"

namespace corvo {

struct WthorGame {
  std::uint16_t tournament;
  std::uint16_t blackPlayer;
  std::uint16_t whitePlayer;
  std::uint8_t blackDiscs;        // black's discs at the end of the game as played
  std::uint8_t theoreticalScore;  // black's discs with perfect play from theoreticalDepth empties on
  int moveCount;                  // moves before the first 0 (or an unreadable byte)
  std::int8_t moves[60];          // game squares (column + 8 × row, a1 = 0)
};

struct WthorFile {
  int gamesYear;
  int theoreticalDepth;  // empties at which the theoretical score was computed
  std::vector<WthorGame> games;
};

// True when the file reads whole; otherwise false with error naming the file and the fault.
bool readWthorFile(const std::string& path, WthorFile& out, std::string& error);

// Every WTH_*.wtb in folder, by year of the games. False with error when one does not read.
bool readWthorFolder(const std::string& folder, std::vector<WthorFile>& out, std::string& error);

// Replays g from the standard start with the rules, passing where the side to move has no move;
// visit(board, square) sees every position before its move (board.side moves next). Returns the
// number of moves that were legal: replay stops at the first illegal one.
int replayWthorGame(const WthorGame& g, const std::function<void(const GameBoard&, int square)>& visit);

}  // namespace corvo
