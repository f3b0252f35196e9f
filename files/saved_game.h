#pragma once
// The ".cv3" saved-game format, as bytes. Layout (little-endian):
//   0    124  bytes 0-123 of the MoveList
//   124   65  start GameBoard
//   189       black name, LF, white name, LF
//   ...       comment records to the end: u16 move index (0-62), u16 length L, L characters
// Reading never trusts the file: the record is built aside and handed over only when it is whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/current_game.h"
#include "game/game_board.h"
#include "game/move_list.h"
#include "platform/atomic_file.h"  // writeFileAtomically, which the writers here use

namespace corvo {

// Names and comments fit the current game's buffers: 199 and 999 characters and a terminator.
constexpr int NAME_CHARS = NAME_BYTES;
constexpr int COMMENT_CHARS = COMMENT_BYTES;
constexpr int SAVED_MOVE_BYTES = 124;  // bytes 0-123 of the MoveList
constexpr int SAVED_HEADER_BYTES = SAVED_MOVE_BYTES + static_cast<int>(sizeof(GameBoard));
static_assert(SAVED_HEADER_BYTES == 189);
constexpr int LAST_SAVED_COMMENT = 62;  // comment records above this move index are not written or read

struct SavedGame {
  MoveList moves;
  GameBoard startBoard;
  std::string blackName;
  std::string whiteName;
  std::array<std::string, COMMENT_COUNT> comments;
  // Entries the file held; more than moveListLength(moves) when the list was cut at its first entry
  // that is not a legal move. Not written.
  int storedMoves = 0;
};

// Results of decodeSavedGame.
constexpr int SAVED_GAME_OK = 1;
constexpr int SAVED_GAME_TRUNCATED = 2;  // shorter than the moves and start board
constexpr int SAVED_GAME_CORRUPT = 3;    // squares, side or move index that no game can hold
constexpr int SAVED_GAME_TOO_LARGE = 4;  // readSavedGameFile: over MAX_SAVED_GAME_BYTES
// A saved game is a few kilobytes; anything far larger is not one of ours.
constexpr std::size_t MAX_SAVED_GAME_BYTES = 1u << 20;

std::vector<std::uint8_t> encodeSavedGame(const SavedGame& game);

// Fills out only on SAVED_GAME_OK. A standard start stored with 4 discs is given BLACK to move; the moves
// are kept up to the last legal one (storedMoves tells how many there were); a move index beyond them is
// brought back to the last one; comment records with an index above 62 are skipped and overlong comments
// cut to 999 characters. Data that ends inside a name line or a comment record is SAVED_GAME_TRUNCATED;
// a file may end right after the header or after a whole record.
int decodeSavedGame(const std::uint8_t* data, std::size_t size, SavedGame& out);

// Whole-file helpers. writeSavedGameFile writes a temporary file beside the target and renames it over,
// so a failed save leaves the previous file intact. Both return 1 on success, 0 if the file could not be
// opened/written, or a SAVED_GAME_* code (SAVED_GAME_TOO_LARGE or one from decoding).
int writeSavedGameFile(const char* path, const SavedGame& game);
int readSavedGameFile(const char* path, SavedGame& out);

// Cuts moves at its first entry (of 1…length) that is not a legal move from start, so that a game is
// never shown, saved or exported as moves it does not have; returns the length kept.
int keepLegalMoves(const GameBoard& start, MoveList& moves, int length);

// What a readSavedGameFile code means, for messages: "cut short: not a whole saved game".
const char* savedGameProblem(int code);

// Reads a whole file into bytes (at most maxBytes); false if it does not open or is larger.
bool readWholeFile(const char* path, std::vector<std::uint8_t>& out, std::size_t maxBytes);

}  // namespace corvo
