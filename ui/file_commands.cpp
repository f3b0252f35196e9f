/*
 * Joins the file commands of the menus and keys to the code that reads and writes games,
 * transcripts and state slots. A command typically asks for a path or the clipboard's text, hands
 * it on, and after a change replays the game and asks for a redraw through the game view. Failures
 * the user should hear of go to the status box. installGameLinks runs once at start-up and fills
 * the table through which game control calls back.
 */
#include "ui/file_commands.h"

#include <cstring>
#include <string>

#include "files/file_choice.h"
#include "files/file_game.h"
#include "files/game_files.h"
#include "files/slots/game_state_slots.h"
#include "control/history.h"
#include "control/new_game.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/status_channel.h"
#include "ui/net_play.h"
#include "ui/side_panel.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
int openingCounter = 0;
// Has static storage because setGameLinks is given its address, which must stay valid after
// installGameLinks returns.
GameLinks links{};

void draw() {
  if (gameView().redrawBoard) gameView().redrawBoard();
}

// The names as the user may have edited them in the panel's labels.
void namesFromLabels() {
  // Without a panel there are no labels to read, and the names in currentGame stay as they are.
  Window panelWindow = windowState.panel.dialog;
  if (panelWindow == NO_WINDOW) return;
  getControlText(panelWindow, panel::WHITE_NAME, currentGame.whiteName, NAME_BYTES);
  getControlText(panelWindow, panel::BLACK_NAME, currentGame.blackName, NAME_BYTES);
}

void titleWithPath(const char* path) {
  // During a net game the title is left alone, as it is when no view is there to set it.
  if (currentGame.netGame || !gameView().setTitle) return;
  std::string title = std::string(WINDOW_TITLE) + " - " + path;
  gameView().setTitle(title.c_str());
}

bool clipboardText(std::string& text) {
  if (getClipboardText(text)) return true;
  writeStatus("No text data found on Clipboard", false);
  return false;
}
}  // namespace

void loadGameCommand(Window owner) {
  char path[FILE_PATH_CHARS];
  if (!chooseGameFile(owner, false, path)) return;
  // Only the result 1 counts as loaded; otherwise there is no replay, no redraw and no new title.
  if (loadGame(path) != 1) return;
  replayCurrent();
  draw();
  titleWithPath(path);
}

void saveGameCommand(Window owner) {
  // Must come before the save, which otherwise would miss names edited in the labels. The edits
  // are taken over even if the file choice is then cancelled.
  namesFromLabels();
  char path[FILE_PATH_CHARS];
  if (!chooseGameFile(owner, true, path)) return;
  if (!saveGame(path)) {
    writeStatus("Could not save the game.", false);
    return;
  }
  titleWithPath(path);
}

void exportTranscriptCommand(Window owner) {
  namesFromLabels();
  char path[FILE_PATH_CHARS];
  if (!chooseTranscriptFile(owner, true, path)) return;
  if (!exportTranscript(path)) writeStatus("Could not write the transcript.", false);
}

void importTranscriptCommand(Window owner) {
  char path[FILE_PATH_CHARS];
  if (!chooseTranscriptFile(owner, false, path)) return;
  // The new game comes only with a game read: a file without one leaves the board as it was.
  if (!importTranscriptIntoGame(path)) return;
  replayCurrent();
  draw();
}

void pasteTranscriptCommand(int minimumMoves, bool next) {
  // A plain paste starts again at transcript 1, so a paste followed by two "next" commands asks
  // for 1, 2 and 3.
  setTranscriptNumber(next ? transcriptNumber() + 1 : 1);
  std::string text;
  if (!clipboardText(text)) return;
  importTranscriptFromText(text, minimumMoves);
  replayCurrent();
  draw();
}

void copyStateCommand() { saveState(SLOT_COPY); }

void pasteStateCommand(int slot) {
  pasteState(slot);
  draw();
}

void undoPasteCommand() {
  undoPaste();
  draw();
}

void readOxPositionCommand() {
  setTranscriptNumber(1);
  std::string text;
  if (clipboardText(text)) readOxPosition(text.c_str());
  draw();
}

void fileGameCommand() { toggleFileGame(); }

void nextOpeningCommand() {
  // Raised before the read, so the first call asks for opening 1; a failed read still uses up its
  // number.
  ++openingCounter;
  if (readOpening(openingCounter)) replayCurrent();
  draw();
}

void appendToGameLog() { appendGameLog(currentGame.computerMode); }

// Takes the steps of loadGameCommand without the file choice and leaves the window title
// unchanged.
bool loadGameAtStartUp(const char* path) {
  if (loadGame(path) != 1) return false;
  replayCurrent();
  draw();
  return true;
}

void installGameLinks() {
  fillFileGameLinks(links);
  fillNetGameLinks(links);
  fillSlotLinks(links);
  // Handed over last, when the three layers have filled in their entries, so game control does not
  // get a half-filled table.
  setGameLinks(&links);
}

}  // namespace corvo
