/*
 * Runs the side panel: its drawing, its buttons, its labels and the status box. Each command
 * message goes to refreshPanel, which first carries out the command, then copies the position and
 * updates what the panel shows. windowState.panel remembers the disc counts and record length last
 * shown, and comparing with them tells whether the position changed, so they may be updated only
 * after those comparisons. Text written to the status box makes the panel notify itself, and the
 * refresh depth keeps that from starting a second full refresh.
 */
#include "ui/side_panel.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/search/opening_names.h"
#include "control/game_control.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "platform/dialog_units.h"
#include "platform/drawing.h"
#include "platform/status_channel.h"
#include "ui/review_graph.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
using K = ControlKind;
// How much of the status box showOpeningName reads when it looks for an evaluation.
constexpr int OPENING_LOOK_CHARS = 100;
const ControlTemplate CONTROLS[] = {
    {panel::BLACK_NAME, K::CENTERED_LABEL, "", 29, 22, 93, 10, 0},
    {panel::BLACK_DISCS, K::LABEL, "Discs: 2", 31, 45, 37, 8, 0},
    {panel::BLACK_CLOCK, K::LABEL, "Time- 0:00", 82, 45, 39, 8, 0},
    {panel::WHITE_NAME, K::CENTERED_LABEL, "", 29, 80, 93, 10, 0},
    {panel::WHITE_DISCS, K::LABEL, "Discs: 2", 31, 103, 37, 8, 0},
    {panel::WHITE_CLOCK, K::LABEL, "Time- 0:00", 82, 103, 39, 8, 0},
    {panel::STATUS_BOX, K::MULTILINE_EDIT, "", 14, 144, 125, 74, 0},
    {panel::MOVE_COUNTER, K::LABEL, "Move 0 of 0", 47, 236, 56, 10, 0},
    {panel::GO, K::BUTTON, "Go", 11, 255, 19, 14, 0},
    {panel::ANALYSE, K::OWNER_DRAWN_BUTTON, "An", 31, 255, 21, 14, 0},
    {panel::TO_START, K::BUTTON, "<<", 56, 255, 18, 14, 0},
    {panel::STEP_BACK, K::BUTTON, "<-", 76, 255, 22, 14, 0},
    {panel::STEP_FORWARD, K::BUTTON, "->", 99, 255, 22, 14, 0},
    {panel::TO_END, K::BUTTON, ">>", 123, 255, 17, 14, 0},
};
const DialogTemplate CLIENT{"CLIENT", "", 270, 0, 154, 284, DIALOG_CHILD | DIALOG_BORDER,
                            CONTROLS, static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0])};

Window panelWindow() { return windowState.panel.dialog; }

// Receives the text of writeStatus. Text that arrives while there is no panel is dropped.
void statusBoxSink(const char* text) {
  if (panelWindow() != NO_WINDOW) setControlText(panelWindow(), panel::STATUS_BOX, text);
}

// The analyse button shows whether the computer analyses: pressed in a pale yellow, else raised.
void drawAnalyseButton(Window dialog) {
  DrawContext* dc = beginDrawing(dialog, panel::ANALYSE);
  if (!dc) return;
  // These are the button's width and height from CONTROLS; a change there has to be repeated here.
  int w = dialogUnitsToPixelsX(21), h = dialogUnitsToPixelsY(14);
  bool pressed = currentGame.computerMode.load() == COMPUTER_ANALYSE;
  drawEdge(dc, 0, 0, w, h, pressed);
  fillRect(dc, 2, 2, w - 2, h - 2, pressed ? rgb(0xCC, 0xCC, 0x99) : buttonFaceColour());
  drawText(dc, 5, 5, "An", rgb(0, 0, 0));
  endDrawing(dc);
}

void paintSkin(Window dialog) {
  DrawContext* dc = beginDrawing(dialog);
  if (!dc) return;
  drawBitmap(dc, "skin", 0, 0);
  endDrawing(dc);
}

// The thinking thread changes the position under the lock; the window thread reads copies.
struct Position {
  GameBoard board;
  MoveList moves;
  int index() const { return moves.currentIndex(); }
  // True while the position shown is not the last of the record, for example move 20 of 60.
  bool inPast() const { return moves.currentIndex() != moveListLength(moves); }
};
// Copies board and moves under one lock, so the two belong to the same moment. The mutex is not
// recursive: calling this while already holding positionLock would hang or worse.
Position position() {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  return {currentGame.board, currentGame.moves};
}

// Saves the status box as the comment of the position shown. Nothing is saved in a net game, or
// for an index outside the comment table.
void storeComment() {
  if (currentGame.netGame.load()) return;
  int index = position().index();
  if (index < 0 || index >= COMMENT_COUNT) return;
  // a review line is the review's, not the user's words for the position
  char line[COMMENT_BYTES];
  if (reviewLineOfMove(index, line, sizeof line) && std::strcmp(controlText(panelWindow(), panel::STATUS_BOX), line) == 0) return;
  getControlText(panelWindow(), panel::STATUS_BOX, currentGame.comments[index], COMMENT_BYTES);
}

// Called after the walking buttons, so that the keyboard works on the main window again and not on
// the button just pressed.
void focusMain() { setFocus(windowState.main); }

void setLabel(int id, const char* text) { setControlText(panelWindow(), id, text); }

// Painting arrives before createDialog has returned the panel's handle: draw into the one given.
std::intptr_t panelProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  switch (message) {
    case MSG_PAINT:
      paintSkin(dialog);
      return 1;
    case MSG_DRAW_ITEM:
      if (a == panel::ANALYSE) drawAnalyseButton(dialog);
      return 1;
    case MSG_REPAINT_CONTROL:
      invalidateControl(dialog, static_cast<int>(a));
      return 1;
    case MSG_COMMAND:
      refreshPanel(commandNumber(a));
      return 1;
    default:
      return 0;
  }
}

// The buttons and the status box outside set-up.
void actOnCommand(int id) {
  switch (id) {
    case panel::STATUS_BOX:
      storeComment();
      break;
    case panel::TO_START:
      goToStart();
      focusMain();
      break;
    case panel::TO_END:
      goToEnd();
      focusMain();
      break;
    case panel::STEP_BACK:
      stepBack();
      focusMain();
      break;
    case panel::STEP_FORWARD:
      stepForward();
      focusMain();
      break;
    default:
      break;
  }
  restoreSetupButtons();
  if (id == panel::GO) goCommand();
  if (id == panel::ANALYSE) analyseCommand();
}

// The opening's name goes below whatever evaluation the box shows.
void showOpeningName(const MoveList& moves, int discTotal) {
  // The game starts with four discs and each move adds one, so 9 discs mean 5 moves played.
  int opening = findOpening(moves, discTotal - 4);
  if (opening == NO_OPENING) return;
  const char* name = openingName(opening);
  char text[COMMENT_BYTES] = {};
  getControlText(panelWindow(), panel::STATUS_BOX, text, OPENING_LOOK_CHARS + 1);
  // Text without an evaluation is dropped and the name takes its place. Text with one is kept and
  // the name is appended, unless an opening already stands there, which stops repeated refreshes
  // from adding it again.
  if (!std::strstr(text, "Eval")) text[0] = 0;
  if (std::strstr(text, "Opening")) return;
  std::size_t used = std::strlen(text);
  std::snprintf(text + used, sizeof text - used, " \r\nOpening: \r\n %s", name);
  writeStatus(text, false);
}
}  // namespace

const DialogTemplate& sidePanelTemplate() { return CLIENT; }

// What each button of the panel does, for the pointer resting on it.
void setButtonTooltips(Window dialog) {
  static const struct {
    int id;
    const char* text;
  } TIPS[] = {
      {panel::GO, "Go: the computer takes the side to move (while it thinks: stop and play now)"},
      {panel::ANALYSE, "An: the computer analyses every position shown (again: stop analysing)"},
      {panel::TO_START, "To the start of the game (in set-up: end it with Black to move)"},
      {panel::STEP_BACK, "One move back"},
      {panel::STEP_FORWARD, "One move forward"},
      {panel::TO_END, "To the last move of the game (in set-up: end it with White to move)"},
  };
  for (const auto& tip : TIPS) setControlTooltip(dialog, tip.id, tip.text);
}

Window createSidePanel(Window main) {
  // Starts from a fresh record, so that counts shown by an earlier panel cannot make the first
  // refresh believe nothing has changed.
  windowState.panel = SidePanel{};
  windowState.panel.dialog = createDialog(CLIENT, main, panelProc, 0);
  if (windowState.panel.dialog != NO_WINDOW) {
    // The sink and the tooltips need the finished handle, so they are set only after createDialog
    // has succeeded.
    setStatusSink(statusBoxSink);
    setButtonTooltips(windowState.panel.dialog);
  }
  return windowState.panel.dialog;
}

// The sign is written separately because integer division would lose it: -5 / 60 is 0, yet the
// clock must read "-0:05". With 299 seconds the result is "4:59".
void formatClock(char* out, int capacity, const char* prefix, int seconds) {
  const char* sign = seconds < 0 ? "-" : "";
  int s = seconds < 0 ? -seconds : seconds;
  std::snprintf(out, static_cast<std::size_t>(capacity), "%s%s%d:%02d", prefix, sign, s / 60, s % 60);
}

void showClocks() {
  if (panelWindow() == NO_WINDOW) return;
  int limit = currentGame.timeLimitMinutes.load() * 60;
  // With a limit the clocks show the time left: 5 minutes with 12 seconds used gives "Time- 4:48".
  // Without a limit, or after a loss on time, they show the time used, as "Time+ 0:12".
  bool countDown = limit != 0 && !currentGame.lostOnTime.load();
  const char* prefix = countDown ? "Time- " : "Time+ ";
  char text[40];
  int white = currentGame.whiteSeconds.load(), black = currentGame.blackSeconds.load();
  formatClock(text, sizeof text, prefix, countDown ? limit - white : white);
  setLabel(panel::WHITE_CLOCK, text);
  formatClock(text, sizeof text, prefix, countDown ? limit - black : black);
  setLabel(panel::BLACK_CLOCK, text);
}

void showPlayerNames() {
  if (panelWindow() == NO_WINDOW) return;
  setLabel(panel::WHITE_NAME, currentGame.whiteName);
  setLabel(panel::BLACK_NAME, currentGame.blackName);
}

// The flag covers one full refresh. refreshPanel clears it right after showPositionComment,
// whether or not there was a comment to hold back.
void suppressNextComment() { windowState.panel.suppressComment = true; }

namespace {
// In set-up only "BL" and "WH" act; otherwise the buttons and the status box.
void actOnPanelCommand(int id) {
  if (currentGame.setupState.load() == SETUP_NONE) {
    actOnCommand(id);
    return;
  }
  if (id == panel::TO_START) endSetup(BLACK);
  if (id == panel::TO_END) endSetup(WHITE);
}

// A changed position shows its comment, or an empty box unless the engine has something to say.
void showPositionComment(const SidePanel& p, int total, int index, int setup) {
  // The last counts still hold the previous position here, so an equal total means no move was
  // made or taken back since. Four discs are the start, whose text showPositionChange writes.
  if (total == p.lastBlack + p.lastWhite || total == 4 || setup != SETUP_NONE || p.suppressComment) return;
  const char* comment = commentAt(index);
  char line[COMMENT_BYTES];
  // The user's own comment comes first, then the review's line. The box is emptied only when the
  // engine is not at work and has no result on display, so that its output is not wiped.
  if (comment[0])
    writeStatus(comment, false);
  else if (reviewLineOfMove(index, line, sizeof line))
    writeStatus(line, false);
  else if (currentGame.engineBusy.load() != 1 && currentGame.engineResultMarker.load() != ENGINE_RESULT_SHOWN)
    writeStatus("", false);
}

// After a change of position or of the record: the counter, the result, the first words and the
// opening.
void showPositionChange(SidePanel& p, const Position& now, int total) {
  const int stored = moveListLength(now.moves);
  char counter[40];
  std::snprintf(counter, sizeof counter, "Move %d of %d", now.index(), stored);
  setLabel(panel::MOVE_COUNTER, counter);
  // Remembered so that the next refresh does not take the same record for a new one.
  p.lastStoredMoves = stored;
  settleGameOver(now.board, now.index());
  const int setup = currentGame.setupState.load();
  // Requiring an empty record limits the greeting to a new game; going back to the start of a
  // played game has four discs too, but stored moves.
  if (total == 4 && stored == 0 && setup == SETUP_NONE) writeStatus("The Game Begins.", false);
  // Names the opening from the second move on, and only at the end of the record where no comment
  // would be overwritten.
  if (total > 5 && setup == SETUP_NONE && !commentAt(now.index())[0] && !now.inPast())
    showOpeningName(now.moves, total);
}

// Has to run last in a refresh: once it stores the new counts, the comparisons with the old total
// in refreshPanel and showPositionComment would find no change.
void showDiscCounts(SidePanel& p, const DiscCount& discs) {
  char text[40];
  if (discs.white != p.lastWhite) {
    std::snprintf(text, sizeof text, "Discs : %d", discs.white);
    setLabel(panel::WHITE_DISCS, text);
    p.lastWhite = discs.white;
  }
  if (discs.black != p.lastBlack) {
    std::snprintf(text, sizeof text, "Discs : %d", discs.black);
    setLabel(panel::BLACK_DISCS, text);
    p.lastBlack = discs.black;
  }
}
}  // namespace

void refreshPanel(int id) {
  SidePanel& p = windowState.panel;
  if (p.dialog == NO_WINDOW) return;
  // A text this refresh puts into the status box notifies the panel again: keep it as the comment and
  // let the outer refresh finish.
  if (p.refreshDepth > 0) {
    if (id == panel::STATUS_BOX && currentGame.setupState.load() == SETUP_NONE) storeComment();
    return;
  }
  // Each path from here must reach the matching decrement at the end. An early return in between
  // would leave the depth above zero, and all later calls would be treated as nested ones.
  ++p.refreshDepth;
  actOnPanelCommand(id);

  // Taken after the command so that it shows the command's effect. The rest of the refresh uses
  // this one copy, so the counter, discs and comment agree even if the thinking thread plays a
  // move meanwhile.
  const Position now = position();
  {
    // Compares the live record, hence the lock. Nothing inside this block may call position() or
    // storeComment, since both take the same mutex.
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    keepReviewInStep(currentGame.startBoard, currentGame.moves);
  }
  highlightReviewMove(now.index());
  const DiscCount discs = countDiscs(now.board);
  const int total = discs.black + discs.white;
  // The clocks are shown only once a whole second has been charged.
  if (settleTurnAndClocks(now.board) > 0) showClocks();
  showPositionComment(p, total, now.index(), currentGame.setupState.load());
  p.suppressComment = false;
  if (advanceSetup()) showClocks();
  // Both tests are needed. Walking through the record changes the disc total but not the stored
  // length, while a record that grows or shrinks with the same number of discs on the board
  // changes only the length.
  if (total != p.lastBlack + p.lastWhite || moveListLength(now.moves) != p.lastStoredMoves)
    showPositionChange(p, now, total);
  showDiscCounts(p, discs);
  --p.refreshDepth;
}

}  // namespace corvo
