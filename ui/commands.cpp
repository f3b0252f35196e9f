/*
 * Carries out the commands that menu items, keys and posted messages ask for. handleCommand finds
 * the number's row in the action table, keeps the owner window in commandOwner and calls the row's
 * handler, which changes a setting here or passes the work on to game control, the engine, the
 * file commands or a dialog. A menu check mark is a second copy of a setting, so a handler that
 * changes the setting moves the mark too, and checkMenusFromSettings lines the marks up at
 * start-up. Handlers that resize or clear the search table first wait for the engine to stop.
 */
#include "ui/commands.h"

#include <cstring>

#include "control/analysis.h"
#include "control/clocks.h"
#include "control/game_control.h"
#include "control/game_search.h"
#include "control/new_game.h"
#include "control/player_labels.h"
#include "control/thinking_thread.h"
#include "engine/board/perft.h"
#include "engine/search/book.h"
#include "engine/search/table_settings.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/menu.h"
#include "platform/status_channel.h"
#include "ui/board_view.h"
#include "ui/command_handlers.h"
#include "ui/command_ids.h"
#include "ui/dialogs.h"
#include "ui/file_commands.h"
#include "ui/menu_table.h"
#include "ui/side_panel.h"
#include "ui/threads_setting.h"
#include "ui/tool_commands.h"
#include "ui/ui_settings.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
// Handlers receive only the command number, so handleCommand leaves the parent window for their
// dialogs here just before it runs one.
Window commandOwner = NO_WINDOW;

bool inNetGame() { return currentGame.netGame.load(); }
void check(int command, bool on) { checkMenuItem(windowState.main, command, on); }
void redraw() { drawCurrentBoard(); }

// Groups where only the old and the new item are touched.
void moveCheck(int first, int oldIndex, int newIndex) {
  // Clearing comes first: when the item already in force is chosen again, both indexes are equal
  // and the mark must end up set.
  check(first + oldIndex, false);
  check(first + newIndex, true);
}

// The table is the searching thread's while a job runs: stop it before the table changes.
void withEngineStopped(void (*change)()) {
  stopEngineAndWait();
  change();
}
void clearGameTable() { gameEngine().table.clear(); }

// A switch because the numbers do not follow the minutes: LIMIT_3 is 67, after LIMIT_NONE at 66.
// The result 0 means no limit; limitItem searches this mapping backwards.
int minutesOf(int command) {
  switch (command) {
    case cmd::LIMIT_1: return 1;
    case cmd::LIMIT_2: return 2;
    case cmd::LIMIT_3: return 3;
    case cmd::LIMIT_5: return 5;
    case cmd::LIMIT_10: return 10;
    case cmd::LIMIT_15: return 15;
    case cmd::LIMIT_30: return 30;
    default: return 0;
  }
}

// Returns a copy taken under the lock, so that a long evaluation or count works on a fixed
// position without holding up other threads.
GameBoard displayedBoard() {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  return currentGame.board;
}

// Sets or clears every item of the rows that the enabling state governs.
void enableRows(EnabledWhen active) {
  for (int i = 0; i < menuTableSize(); ++i) {
    const MenuEntry& e = menuTable()[i];
    // Rows marked Always keep their state; the others are enabled only if they belong to the
    // active state, so one pass both opens one group and greys out the other.
    if (e.enabled != EnabledWhen::Always) enableMenuItem(windowState.main, e.command, e.enabled == active);
  }
}
}  // namespace

void notAvailable(int) { writeStatus(NOT_AVAILABLE_TEXT, false); }

// --- File and Game menus ---
void newGameCommand(int) {
  if (inNetGame()) {
    netNewGameCommand(cmd::NET_NEW_GAME);
    return;
  }
  // Analysis ends with the old game, while the other computer modes carry over into the new one.
  if (currentGame.computerMode.load() == COMPUTER_ANALYSE) setComputerMode(COMPUTER_OFF);
  newGame(currentGame.board);
  showClocks();  // the new game's times at once, not the old ones until its first whole second
  redraw();
}
void exitCommand(int) { closeWindow(windowState.main); }
// The items stand in the order of the modes, which count from 1: command 42 gives 42 - 40 + 1 = 3,
// COMPUTER_OFF.
void computerModeCommand(int command) { setComputerMode(command - cmd::COMPUTER_WHITE + 1); }
void suggestCommand(int) { suggestMove(); }
void setupCommand(int) { toggleSetup(); }

// --- Edit menu ---
// The moves as the clipboard carries them: the 120 bytes of entries 1-60, closed by the byte after
// them (the terminating 0 of a full record).
void copyTranscriptCommand(int) {
  // The zero fill guarantees an end to the string: even if the byte copied to index 120 is not 0,
  // index 121 is.
  char block[128] = {};
  {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    std::memcpy(block, currentGame.moves.entry(1), 2 * MAX_GAME_MOVES);
    block[2 * MAX_GAME_MOVES] = currentGame.moves.entry(MAX_GAME_MOVES + 1)[0];
  }
  setClipboardText(block);
}

// --- Files, transcripts and game states ---
void loadItem(int) { loadGameCommand(commandOwner); }
void saveItem(int) { saveGameCommand(commandOwner); }
void exportItem(int) { exportTranscriptCommand(commandOwner); }
void importItem(int) { importTranscriptCommand(commandOwner); }
void pasteTranscriptItem(int command) {
  // The two menus carry separate numbers for the same "next" command; both ask for at least 10
  // moves, a plain paste for 6.
  bool next = command == cmd::NEXT_TRANSCRIPT || command == cmd::NEXT_TRANSCRIPT_FILE;
  pasteTranscriptCommand(next ? 10 : 6, next);
}
void copyStateItem(int) { copyStateCommand(); }
void pasteStateItem(int command) {
  pasteStateCommand(command == cmd::PASTE_STATE ? 0 : command == cmd::PASTE_LAST_LOADED ? 1 : 2);
}
void undoPasteItem(int) { undoPasteCommand(); }
void oxPositionItem(int) { readOxPositionCommand(); }
void fileGameItem(int) { fileGameCommand(); }
void nextOpeningItem(int) { nextOpeningCommand(); }

// --- Difficulty level ---
void levelCommand(int command) {
  // The number becomes an index into LEVEL_TABLE, so anything outside the level items must be
  // turned away before the subtraction.
  if (command < cmd::LEVEL_FIRST || command > cmd::LEVEL_TIMED) return;
  applyLevel(LEVEL_TABLE[command - cmd::LEVEL_FIRST].level);
  checkOnly(cmd::LEVEL_FIRST, cmd::LEVEL_TIMED, command);
  int mode = currentGame.computerMode.load();
  // The timed level refreshes the labels in every case; another level does so only in a local game
  // where the computer plays one of the sides.
  if (command == cmd::LEVEL_TIMED || (!inNetGame() && (mode == COMPUTER_WHITE || mode == COMPUTER_BLACK)))
    refreshPlayerLabels();
}
void perfectItem(int) { perfectCommand(); }
void winLossItem(int) { winLossCommand(); }

// --- Brain menu ---
void openingsCommand(int command) {
  int mode = command - cmd::OPENINGS_FIRST;
  // The old mode is read from the setting to find the mark to clear, so this has to come before
  // the new mode is stored.
  moveCheck(cmd::OPENINGS_FIRST, gameSearchSettings.openingsMode.load(), mode);
  gameSearchSettings.openingsMode = mode;
}
void tableSizeCommand(int command) {
  int index = command - cmd::TABLE_SIZE_FIRST;
  // Asks the table for its present size, so it must run before the resize; afterwards the old item
  // could no longer be found.
  moveCheck(cmd::TABLE_SIZE_FIRST, tableSizeIndex(gameEngine()), index);
  stopEngineAndWait();
  resizeTable(gameEngine(), index);
}
void clearTableCommand(int) { withEngineStopped(clearGameTable); }
void brainCommand(int command) {
  int brain = command - cmd::BRAIN_FIRST;
  moveCheck(cmd::BRAIN_FIRST, currentGame.brain.load(), brain);
  currentGame.brain.store(brain);
  // The clearing follows the store, so that entries the search wrote under the old brain, up to
  // the moment it stopped, do not serve the new one.
  withEngineStopped(clearGameTable);
  refreshPlayerLabels();
}

// --- Time limit ---
void timeLimitCommand(int command) {
  if (inNetGame()) return;
  currentGame.timeLimitMinutes.store(static_cast<std::uint8_t>(minutesOf(command)));
  checkOnly(cmd::LIMIT_1, cmd::LIMIT_10, command);
}
void resetClockCommand(int) { resetClocks(); }

// --- Options ---
void replayCommand(int) { replayLastMove(); }
void showMovesCommand(int) {
  int on = windowState.view.showMoves.load() ? 0 : 1;
  windowState.view.showMoves.store(on);
  check(cmd::SHOW_MOVES, on);
  redraw();
}
void animationCommand(int command) {
  windowState.view.animationSpeed.store(command - cmd::ANIMATION_NONE);
  checkOnly(cmd::ANIMATION_NONE, cmd::ANIMATION_MEDIUM, command);
}
void pauseTimeCommand(int) { pauseDialog(commandOwner); }
void orientationCommand(int) {
  // Steps through the four orientations 0 to 3 and wraps: 3 + 1 = 4 gives 0 again.
  windowState.view.orientation.store((windowState.view.orientation.load() + 1) % 4);
  invalidateWindow(windowState.main);  // the frame's labels turn with the board
}
void searchInfoCommand(int) {
  bool on = !searchInfoShown();
  setSearchInfoShown(on);
  check(cmd::SEARCH_INFO, on);
}

// Search threads: the engine stops (a play job still plays its move) and takes the new count.
static int threadsItem(int setting) {
  // Item THREADS_FIRST + n stands for 1 << n threads, so a setting of 8 belongs to THREADS_FIRST +
  // 3. ALL_CORES is a marker with an item of its own and is tested before the powers of two.
  if (setting == ALL_CORES) return cmd::THREADS_ALL;
  for (int c = cmd::THREADS_FIRST; c <= cmd::THREADS_LAST; ++c)
    if (1 << (c - cmd::THREADS_FIRST) == setting) return c;
  return 0;  // a count from the file that no item offers: none checked
}
void threadsCommand(int command) {
  const int setting = command == cmd::THREADS_ALL ? ALL_CORES : 1 << (command - cmd::THREADS_FIRST);
  stopEngineAndWait();
  chooseThreadsSetting(setting);
  checkOnly(cmd::THREADS_ALL, cmd::THREADS_LAST, threadsItem(setting));
}

// --- Names ---
void setNamesCommand(int) { nameDialog(commandOwner); }
void nameToDefaultCommand(int) {
  // Copies one byte less than the buffer holds and closes it by hand, so the name is terminated
  // even if the default fills its whole field.
  std::memcpy(currentGame.humanName, currentGame.defaultName, NAME_BYTES - 1);
  currentGame.humanName[NAME_BYTES - 1] = 0;
  refreshPlayerLabels();
}
void swapNamesCommand(int) {
  char black[NAME_BYTES];
  std::memcpy(black, currentGame.blackName, NAME_BYTES);
  std::memcpy(currentGame.blackName, currentGame.whiteName, NAME_BYTES);
  std::memcpy(currentGame.whiteName, black, NAME_BYTES);
  showPlayerNames();
}
void aboutCommand(int) { aboutDialog(commandOwner); }

// --- Develop ---
void evaluateCommand(int) { evaluateBoard(displayedBoard()); }
void tableInfoCommand(int) { tableInfo(displayedBoard()); }
void perftCommand(int) {
  GameBoard board = displayedBoard();
  static char report[1024];
  perftReport(board, report, sizeof report);
  writeStatus(report, false);
}
// The engine-run command message: the engine plays `level` moves in a row on the window thread, one ply shallower each
// time; the level is restored afterwards.
void engineRunCommand(int) {
  currentGame.computerMode.store(COMPUTER_OFF);
  if (inNetGame() || currentGame.engineBusy.load() != 0) return;
  int saved = currentGame.level.load();
  // With level 3 in force the searches run at 3, 2 and 1. The loop is left by break, not return,
  // so that the saved level is put back on an early end too.
  for (int n = saved; n > 0; --n) {
    currentGame.level.store(static_cast<std::uint8_t>(n));
    GameBoard board;
    {
      // The board is fetched anew for each move, since the move just played has changed it and the
      // side to move.
      std::lock_guard<std::mutex> hold(currentGame.positionLock);
      board = currentGame.board;
    }
    // A move is a square number from 0 to 63, split into two coordinates: 19 gives 19 % 8 = 3 and
    // 19 / 8 = 2. A negative number, one above 63 or an illegal move ends the run; the range is
    // tested first so that isLegalMove sees only squares on the board.
    int move = computeGameMove(board.side, board, false).move;
    if (move < 0 || move > 63 || !isLegalMove(move % 8, move / 8, board, board.side)) break;
    currentGame.clockReference.store(monotonicMs() - CLOCK_GRACE_MS);
    playCurrentMove(move % 8, move / 8);
    startAnimation();
  }
  currentGame.level.store(static_cast<std::uint8_t>(saved));
}

void tableEnabledCommand(int) {
  const bool enabled = !gameSearchSettings.tableEnabled.load();
  gameSearchSettings.tableEnabled = enabled;
  check(cmd::TABLE_ENABLED, enabled);
}
void tableCheckCommand(int) {
  // The check mark itself is the state toggled here: it is read back from the menu and inverted,
  // with no setting stored beside it.
  check(cmd::TABLE_CHECK, !isMenuItemChecked(windowState.main, cmd::TABLE_CHECK));
  withEngineStopped(clearGameTable);
}


void handleCommand(int command, Window owner) {
  const MenuEntry* row = findAction(command);
  // A command is dropped, not queued, when its number is unknown, its row has no handler or a
  // development tool is running. The owner is left unchanged in these cases.
  if (!row || !row->run || toolJobActive()) return;
  commandOwner = owner;
  row->run(command);
}

// Looks only at the table, so it stays true while a running tool makes handleCommand ignore the
// command.
bool isKnownCommand(int command) {
  const MenuEntry* row = findAction(command);
  return row && row->run;
}

void checkOnly(int first, int last, int chosen) {
  for (int c = first; c <= last; ++c) check(c, false);
  check(chosen, true);
}

// The way back from minutes to item: 3 passes 61 to 66 and matches at 67. Both 0 and a limit that
// no item offers, such as 7, end at LIMIT_NONE.
static int limitItem(int minutes) {
  for (int c = cmd::LIMIT_1; c <= cmd::LIMIT_10; ++c)
    if (minutesOf(c) == minutes) return c;
  return cmd::LIMIT_NONE;
}

void showTimeLimitInForce() {
  const int item = limitItem(currentGame.timeLimitMinutes.load());
  // The main timer calls this on each tick, so the marks are rewritten only when the right item is
  // not yet checked.
  if (!isMenuItemChecked(windowState.main, item)) checkOnly(cmd::LIMIT_1, cmd::LIMIT_10, item);
}

void checkMenusFromSettings() {
  const int level = levelIndex(currentGame.level.load());
  // A level that the table does not list has a negative index and leaves the level marks alone.
  if (level >= 0) checkOnly(cmd::LEVEL_FIRST, cmd::LEVEL_TIMED, cmd::LEVEL_FIRST + level);
  checkOnly(cmd::COMPUTER_WHITE, cmd::ANALYZE, cmd::COMPUTER_WHITE + currentGame.computerMode.load() - 1);
  check(cmd::SHOW_MOVES, windowState.view.showMoves.load() != 0);
  checkOnly(cmd::ANIMATION_NONE, cmd::ANIMATION_MEDIUM, cmd::ANIMATION_NONE + windowState.view.animationSpeed.load());
  check(cmd::SEARCH_INFO, searchInfoShown());
  showTimeLimitInForce();
  // This mark and the table size's are only set, with no clearing of their groups. That fits a
  // fresh menu with nothing checked; later changes go through moveCheck.
  check(cmd::OPENINGS_FIRST + gameSearchSettings.openingsMode.load(), true);
  check(cmd::TABLE_SIZE_FIRST + tableSizeIndex(gameEngine()), true);
  checkOnly(cmd::BRAIN_FIRST, cmd::BRAIN_FIRST + 2, cmd::BRAIN_FIRST + currentGame.brain.load());
  checkOnly(cmd::THREADS_ALL, cmd::THREADS_LAST, threadsItem(threadsSetting()));
}

void menusForLocalPlay() { enableRows(EnabledWhen::LocalPlay); }

void menusForNetPlay() { enableRows(EnabledWhen::NetPlay); }

}  // namespace corvo
