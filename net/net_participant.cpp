/*
 * Applies the server's frames to the current game and sends the local player's moves and time
 * losses back. clientHandleMessage picks the action by type; changes to the move list are made
 * under positionLock, which is released before replayCurrent rebuilds the position and the board
 * is redrawn. Results, sides, clocks and names go straight into currentGame. The window is reached
 * only through gameView and the NetView, whose callbacks may be null.
 */
#include "net/net_participant.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "control/game_control.h"
#include "game/current_game.h"
#include "game/game_view.h"
#include "game/rules.h"
#include "net/net_link.h"
#include "net/net_setup.h"
#include "platform/clock.h"
#include "platform/status_channel.h"

namespace corvo {

NetParticipant netParticipant;

namespace {
const NetView NO_VIEW{};
const NetView* view = &NO_VIEW;

void beep() {
  if (gameView().beep) gameView().beep();
}
void repaint() {
  if (gameView().redrawBoard) gameView().redrawBoard();
}
// Cuts the name to the buffer, then tells by the buffer's address which seat it belongs to, so
// callers must pass currentGame.whiteName or blackName itself. An empty name still counts as a
// taken seat; only "-Empty-" opens it.
void setName(char* name, std::string_view text) {
  std::size_t n = text.size() < NAME_BYTES - 1 ? text.size() : NAME_BYTES - 1;
  // Saved games and transcripts take the names shown.
  std::memcpy(name, text.data(), n);
  name[n] = 0;
  // The server names an open seat "-Empty-": the clocks run only with both seats taken.
  (name == currentGame.whiteName ? netParticipant.whiteSeated : netParticipant.blackSeated) =
      text != std::string_view(EMPTY_SEAT_NAME);
  currentGame.netBothSeated = netParticipant.whiteSeated && netParticipant.blackSeated;
  if (gameView().namesChanged) gameView().namesChanged();
}

void setResult(int result) { currentGame.netState = result; }

// Payload: mover, three clock bytes, column + 1, row + 1. The move is applied before the mover's
// clock is set.
void receivedMove(const NetPayload& p) {
  CurrentGame& g = currentGame;
  int mover = p.at(0);
  if (mover == g.netSide) return;  // the echo of our own move
  applyRemoteMove(p.at(4) - 1, p.at(5) - 1);
  if (g.netSide != SPECTATOR) checkNetGameEnd();
  int seconds = decodeClockField(p.at(1), p.at(2), p.at(3));
  // Clock bytes the frame does not hold read as 0 and decode to -14521; the clocks then stay as
  // they are.
  if (seconds < 0) return;
  if (mover == BLACK) g.blackSeconds = seconds;
  if (mover == WHITE) g.whiteSeconds = seconds;
}

void gameRecord(const NetPayload& p) {
  CurrentGame& g = currentGame;
  newGame(g.board);
  {
    // Held only while the list is replaced; the block ends before replayCurrent.
    std::lock_guard<std::mutex> lock(g.positionLock);
    std::string_view text = p.text();
    std::size_t n = text.size() < MOVE_LIST_BYTES - 1 ? text.size() : MOVE_LIST_BYTES - 1;
    g.moves.setImage(text.data(), static_cast<int>(n));
    // The index must name a stored move, whatever the peer sent.
    int stored = moveListLength(g.moves);
    if (g.moves.currentIndex() < 0 || g.moves.currentIndex() > stored) g.moves.setCurrentIndex(stored < 0 ? 0 : stored);
  }
  replayCurrent();
  repaint();
}

void settings(const NetPayload& p) {
  CurrentGame& g = currentGame;
  // Minutes travel as value + 1, so 6 means 5. Byte 1 is not used here; the clocks of White and
  // Black follow from byte 2 and byte 5.
  g.timeLimitMinutes = static_cast<std::uint8_t>(p.at(0) - 1);
  g.whiteSeconds = decodeClockField(p.at(2), p.at(3), p.at(4));
  g.blackSeconds = decodeClockField(p.at(5), p.at(6), p.at(7));
}

void takeback() {
  CurrentGame& g = currentGame;
  // Play is on again even if the move taken back had ended the game.
  g.netState = RESULT_PLAYING;
  writeStatus("TakeBack Executed", 0);
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    removeLastMove(g.moves);
  }
  replayCurrent();
  repaint();
}

void continued() {
  beep();
  writeStatus("CONTINUE: The players have agreed to continue", 0);
  currentGame.netState = RESULT_PLAYING;
  currentGame.whiteSeconds = 0;
  currentGame.blackSeconds = 0;
  currentGame.clockReference = monotonicMs();
}

void statusText(const NetPayload& p) {
  // A string_view carries no final 0 of its own, so the text is copied for the C string
  // writeStatus takes.
  std::string text(p.text());
  writeStatus(text.c_str(), 0);
}
}  // namespace

// Null brings back the empty view, so view itself is never null, though each callback still has to
// be tested before a call.
void setNetView(const NetView* v) { view = v ? v : &NO_VIEW; }
const NetView& netView() { return *view; }

void clientHandleMessage(int type, const NetPayload& p) {
  CurrentGame& g = currentGame;
  switch (type) {
    case MSG_CHAT: addChatLine(std::string(p.text()).c_str()); break;
    case MSG_STATUS: statusText(p); break;
    case MSG_MOVE: receivedMove(p); break;
    case MSG_NEW_GAME:
      g.netState = RESULT_PLAYING;
      newGame(g.board);
      repaint();
      break;
    case MSG_DRAW:
      beep();
      writeStatus("DRAW: The players have agreed on a Draw", 0);
      setResult(RESULT_DRAW);
      break;
    // The byte names the loser: BLACK means White won. A result already reached is kept.
    case MSG_GAME_OVER:
      if (g.netState != RESULT_PLAYING) break;
      if (p.at(0) == BLACK) beep(), setResult(RESULT_WHITE_WON);
      if (p.at(0) == WHITE) beep(), setResult(RESULT_BLACK_WON);
      break;
    case MSG_SERVER_GONE:
      beep();
      writeStatus("Server Disconnected", 0);
      leaveNetMode();
      break;
    case MSG_SETUP: handleSetupRelay(p); break;
    // The byte names the side whose time ran out. Unlike a game over, it is applied whatever the
    // state is.
    case MSG_TIME_LOSS:
      if (p.at(0) == BLACK) beep(), setResult(RESULT_WHITE_WON);
      if (p.at(0) == WHITE) beep(), setResult(RESULT_BLACK_WON);
      break;
    case MSG_GAME_RECORD: gameRecord(p); break;
    case MSG_START_SETUP:
      // Stored first, so the side is in place when the dialog opens.
      g.netSide = static_cast<std::uint8_t>(p.at(0));
      openSetupDialog();
      break;
    case MSG_CONTINUE: continued(); break;
    case MSG_COLOUR: g.netSide = static_cast<std::uint8_t>(p.at(0)); break;
    case MSG_WHITE_NAME: setName(currentGame.whiteName, p.text()); break;
    case MSG_BLACK_NAME: setName(currentGame.blackName, p.text()); break;
    case MSG_SETTINGS: settings(p); break;
    case MSG_TAKEBACK: takeback(); break;
    default: break;
  }
}

// Plays a move from the server on the newest position. If the user is looking at an earlier one,
// the list is first wound to its end and replayed, because the move would otherwise be judged and
// played on the old board. A move that is not legal there is dropped without a message.
void applyRemoteMove(int column, int row) {
  CurrentGame& g = currentGame;
  if (positionInPast()) {
    {
      std::lock_guard<std::mutex> lock(g.positionLock);
      g.moves.setCurrentIndex(moveListLength(g.moves));
    }
    replayCurrent();
  }
  GameBoard shown = boardSnapshot();
  if (!isLegalMove(column, row, shown, shown.side)) return;
  if (playCurrentMove(column, row) != 1) return;
  g.animationFrame = 0;
  // The reference lies CLOCK_GRACE_MS in the past, not at the present moment.
  g.clockReference = monotonicMs() - CLOCK_GRACE_MS;
}

// Decides a result only when the side to move has no legal move; then the discs are compared, so
// 40 to 24 wins and 32 to 32 is a draw. Only the local state changes; nothing is sent.
void checkNetGameEnd() {
  GameBoard shown = boardSnapshot();
  if (countLegalMoves(shown, shown.side) != 0) return;
  DiscCount discs = countDiscs(shown);
  currentGame.netState = discs.white > discs.black   ? RESULT_WHITE_WON
                         : discs.black > discs.white ? RESULT_BLACK_WON
                                                     : RESULT_DRAW;
}

// Every byte must be nonzero, since a text frame is cut at its first 0; hence the + 1 on column
// and row. Black playing column 0, row 7 with 90 seconds sends 2, 91, 1, 1, 1, 8.
void sendMoveMessage(int column, int row) {
  CurrentGame& g = currentGame;
  int side = g.netSide;
  int t = side == BLACK ? g.blackSeconds.load() : side == WHITE ? g.whiteSeconds.load() : 0;
  std::uint8_t text[6];
  text[0] = static_cast<std::uint8_t>(side);
  encodeClockField(t < 0 ? 0 : t, text + 1);
  text[4] = static_cast<std::uint8_t>(column + 1);
  text[5] = static_cast<std::uint8_t>(row + 1);
  submitText(MSG_MOVE, std::string_view(reinterpret_cast<const char*>(text), 6));
}

void sendTimeLoss(int side) { submitValue(MSG_TIME_LOSS, side); }

void addChatLine(const char* text) {
  NetParticipant& n = netParticipant;
  // Lines move from the oldest down, so none is overwritten before it is copied. With 20 lines
  // held, the oldest lands in the spare slot 20, which the count leaves out.
  int count = n.chatCount < CHAT_LINES ? n.chatCount : CHAT_LINES;
  for (int k = count - 1; k >= 0; --k) std::memcpy(n.chatLines[k + 1], n.chatLines[k], CHAT_LINE_BYTES);
  // 297 characters, "\r\n" and the final 0 fill the 300 bytes exactly.
  std::snprintf(n.chatLines[0], CHAT_LINE_BYTES, "%.*s\r\n", CHAT_LINE_CHARS, text ? text : "");
  n.chatCount = count + 1 < CHAT_LINES ? count + 1 : CHAT_LINES;
  if (!view->showChat) return;
  // Static, so the next chat line overwrites it: a view that keeps the history must copy it.
  static char history[CHAT_LINES * CHAT_LINE_BYTES + 1];
  history[0] = 0;
  std::size_t used = 0;
  for (int k = n.chatCount - 1; k >= 0; --k) {
    std::size_t len = std::strlen(n.chatLines[k]);
    std::memcpy(history + used, n.chatLines[k], len);
    used += len;
  }
  history[used] = 0;
  view->showChat(history, n.chatCount);
}

}  // namespace corvo
