/*
 * Moves whole games between currentGame and the outside: saved-game files, transcripts, the paste
 * slots, a typed position and the game log. The start board and moves are copied in or out under
 * positionLock, and reading, encoding and writing files work on local copies without holding it.
 * Incoming data is decoded and checked first, so a failed read returns before the game is touched.
 * Pasting leaves the previous position in the undo state, which undoPaste puts back through the
 * same setPosition.
 */
#include "files/game_files.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "control/history.h"
#include "control/new_game.h"
#include "control/thinking_thread.h"
#include "files/game_log.h"
#include "files/saved_game.h"
#include "files/slots/game_state_slots.h"
#include "files/transcript.h"
#include "game/current_game.h"
#include "game/game_view.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
// Stays as set from one import to the next. Only the import from text uses it; the import from a
// file is not given it.
int currentTranscript = 1;

// Cuts the text to capacity - 1 bytes and ends it with a zero: with capacity 20, a 30-byte name
// keeps its first 19 bytes. capacity must be at least 1.
void copyText(char* to, int capacity, const std::string& from) {
  std::size_t n = from.size() < static_cast<std::size_t>(capacity - 1) ? from.size() : capacity - 1;
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// Copies the same STATE_MOVE_BYTES of the move list that pasteState puts into undo, so a paste and
// its undo cover the same bytes. The board is not set here; both callers run replayCurrent next.
void setPosition(const GameBoard& start, const MoveList& moves) {
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  currentGame.startBoard = start;
  std::memcpy(currentGame.moves.bytes, moves.bytes, STATE_MOVE_BYTES);
}

// The game's record as it stands: its start board and moves, read under the lock.
TranscriptGame shownRecord() {
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  return TranscriptGame{currentGame.startBoard, currentGame.moves};
}

// A transcript with errors is kept up to its first illegal entry: the entries after it belong to no
// game, and a record holding them no longer replays to the board once play goes on past them.
void applyTranscript(const TranscriptGame& game) {
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  currentGame.startBoard = game.startBoard;
  currentGame.moves = game.moves;
  const int length = moveListLength(currentGame.moves);
  // The cut is made under the same lock as the copy, so another holder of the lock does not see
  // the unchecked moves. An empty list has nothing to cut.
  if (length > 0) keepLegalMoves(currentGame.startBoard, currentGame.moves, length);
}
}  // namespace

int saveGame(const char* path) {
  CurrentGame& g = currentGame;
  SavedGame saved;
  TranscriptGame record = shownRecord();
  saved.moves = record.moves;
  saved.startBoard = record.startBoard;
  saved.blackName = g.blackName;
  saved.whiteName = g.whiteName;
  for (int i = 0; i < COMMENT_COUNT; ++i) saved.comments[i] = g.comments[i];
  return writeSavedGameFile(path, saved);
}

int loadGame(const char* path) {
  SavedGame saved;
  int r = readSavedGameFile(path, saved);
  if (r != SAVED_GAME_OK) {
    // the game on the board stays as it was; the user learns which file and why
    char text[400];
    std::snprintf(text, sizeof text, "Cannot load %s: %s.", path, savedGameProblem(r));
    writeStatus(text, false);
    return r;
  }
  // Comes after the read has succeeded, so a file that fails to load does not interrupt a thinking
  // engine.
  stopEngineAndWait();
  CurrentGame& g = currentGame;
  g.setupState = SETUP_NONE;
  // Clears the whole buffers, since copyText writes only up to the terminator and would leave old
  // text behind a shorter comment.
  std::memset(g.comments, 0, sizeof g.comments);
  // Decoding made every check and put a standard start where the file has none.
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.moves = saved.moves;
    g.startBoard = saved.startBoard;
  }
  copyText(g.blackName, NAME_BYTES, saved.blackName);
  copyText(g.whiteName, NAME_BYTES, saved.whiteName);
  for (int i = 0; i < COMMENT_COUNT; ++i) copyText(g.comments[i], COMMENT_BYTES, saved.comments[i]);
  if (gameView().namesChanged) gameView().namesChanged();
  g.whiteSeconds = 0;
  g.blackSeconds = 0;
  g.lostOnTime = false;
  // The index came in with saved.moves, so this is the comment stored for the position the loaded
  // game stands at.
  const char* comment = g.comments[g.moves.currentIndex()];
  writeStatus(comment[0] ? comment : "Game Loaded", false);
  // "Paste from Last Game Loaded" brings this game back.
  saveState(SLOT_LAST_LOADED);
  return 1;
}

void pasteState(int slot) {
  // The range tests come first: || stops there, so a bad slot number is not used as an index.
  if (slot < 0 || slot >= SLOT_COUNT || stateIsEmpty(gameStateSlots.slot[slot])) {
    writeStatus("No Game State to Paste.", false);
    return;
  }
  stopEngineAndWait();
  // Must be filled before setPosition overwrites the game. There is one undo state, so a second
  // paste replaces what the first one kept.
  GameState& undo = gameStateSlots.undo;
  {
    std::lock_guard<std::mutex> lock(currentGame.positionLock);
    undo.startBoard = currentGame.startBoard;
    std::memcpy(undo.moves.bytes, currentGame.moves.bytes, STATE_MOVE_BYTES);
  }
  const GameState& state = gameStateSlots.slot[slot];
  setPosition(state.startBoard, state.moves);
  replayCurrent();
}

void undoPaste() {
  // The undo state is read but not changed, so a repeated undo restores the same position again.
  const GameState& undo = gameStateSlots.undo;
  if (stateIsEmpty(undo)) {
    writeStatus("No Paste to Undo.", false);
    return;
  }
  stopEngineAndWait();
  setPosition(undo.startBoard, undo.moves);
  replayCurrent();
}

void readOxPosition(const char* text) {
  stopEngineAndWait();
  std::size_t length = std::strlen(text);
  GameBoard b;
  for (std::size_t i = 0; i < 64; ++i) {
    char c = i < length ? text[i] : 0;
    b.squares[i] = c == 'O' ? WHITE : c == 'X' ? BLACK : EMPTY;
  }
  // The squares take indexes 0 to 63 and index 64 is skipped, so the side needs at least 66
  // characters; a shorter text gives BLACK.
  b.side = length > 65 && text[65] == 'O' ? WHITE : BLACK;
  {
    std::lock_guard<std::mutex> lock(currentGame.positionLock);
    // With no moves played, the board and the start board must be the same position.
    currentGame.board = b;
    currentGame.startBoard = b;
    currentGame.moves.startEmpty();
  }
  writeStatus("Position Read.", false);
}

bool exportTranscript(const char* path) {
  TranscriptGame record = shownRecord();
  std::string text =
      exportTranscriptText(record.startBoard, record.moves, currentGame.blackName, currentGame.whiteName);
  return writeFileAtomically(path, text.data(), text.size());
}

bool importTranscriptIntoGame(const char* path) {
  TranscriptGame game = shownRecord();
  const int r = importTranscriptFile(path, game);
  // The one outcome that writes no status text; the caller learns of it only through false.
  if (r == TRANSCRIPT_NO_FILE) return false;
  const bool found = r == TRANSCRIPT_OK || r == TRANSCRIPT_ERRORS;
  if (found) {
    // Runs before applyTranscript, so that the imported start board and moves are written last.
    newGame(currentGame.board);
    applyTranscript(game);
  }
  writeStatus(transcriptFileMessage(r).c_str(), false);
  return found;
}

void importTranscriptFromText(const std::string& text, int minimum) {
  TranscriptGame game = shownRecord();
  int r = importTranscriptText(text, minimum, currentTranscript, game);
  // A transcript with errors counts as a game too, since applyTranscript cuts it at the first
  // illegal move. Other results leave the game and the engine alone.
  if (r == TRANSCRIPT_OK || r == TRANSCRIPT_ERRORS) {
    stopEngineAndWait();
    applyTranscript(game);
  }
  writeStatus(transcriptTextMessage(r, currentTranscript).c_str(), false);
}

int transcriptNumber() { return currentTranscript; }
void setTranscriptNumber(int n) { currentTranscript = n; }

void appendGameLog(int code) {
  GameBoard board;
  MoveList moves;
  {
    std::lock_guard<std::mutex> lock(currentGame.positionLock);
    board = currentGame.board;
    moves = currentGame.moves;
  }
  appendGameLogFile("gamelog.txt", code, board, moves);
  writeStatus("Added Game to gamelog.txt", false);
}

}  // namespace corvo
