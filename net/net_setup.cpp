/*
 * Runs one player's half of the set-up talk before a net game. A local choice changes currentGame
 * or netParticipant, is shown through the netView callbacks and goes out as a MSG_SETUP frame; the
 * opponent's frames come in through handleSetupRelay and change the same state without being
 * answered. Each side starts the game by itself once it has seen both ready flags at 1, in
 * whichever order they came. openSetupDialog has to run before setupChosen, which ignores choices
 * while setupOpen is false.
 */
#include "net/net_setup.h"

#include "control/new_game.h"
#include "game/current_game.h"
#include "net/net_link.h"
#include "net/net_participant.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
constexpr int TIME_LIMIT_MAX = 255;  // minutes a time limit can hold

// The value travels as a single byte, so it has to stay within 0 to 255: 256 would be cut to 0.
void submitSetup(int code, int value) {
  char text[3] = {static_cast<char>(code), static_cast<char>(value), 0};
  submitText(MSG_SETUP, text);  // a value of 0 ends the text after the sub-code
}

// Draws nothing while the dialog is closed, so a relayed frame can still update the game state
// then. The view's callbacks are optional and tested before each call.
void showColour(int side) {
  if (netParticipant.setupOpen && netView().setupCheckColour) netView().setupCheckColour(side);
}
void showTime(int minutes) {
  if (netParticipant.setupOpen && netView().setupCheckTime) netView().setupCheckTime(minutes);
}

void closeDialog() {
  // The flags are cleared even when the dialog is already closed, so an old "ready" cannot start
  // the next set-up's game.
  netParticipant.ownReady = 0;
  netParticipant.opponentReady = 0;
  if (!netParticipant.setupOpen) return;
  // Set before the callback runs, so that a callback leading back here returns at the check above.
  netParticipant.setupOpen = false;
  if (netView().closeSetupDialog) netView().closeSetupDialog();
}

// Both players are ready: the game starts on this side.
void startGame() {
  closeDialog();
  startNetGame();
}

void ready() {
  netParticipant.ownReady = 1;
  if (netView().setupOwnState) netView().setupOwnState("READY");
  // Sent before the game may start below: the opponent starts its own side when this frame reaches
  // it.
  submitSetup(SETUP_READY, 1);
  if (netParticipant.opponentReady == 1) startGame();
}

void notReady() {
  netParticipant.ownReady = 0;
  if (netView().setupOwnState) netView().setupOwnState("Not Ready");
  submitSetup(SETUP_READY, 0);
}

void cancel() {
  // The quit frame must go before the seat is given up, because the server relays set-up frames
  // from seated players only.
  submitSetup(SETUP_QUIT, 1);
  submitText(MSG_LEAVE_SEAT, "");
  closeDialog();
}

void choose(SetupChoice choice, int minutes) {
  CurrentGame& g = currentGame;
  if (choice == SetupChoice::PLAY_WHITE) {
    // The frame carries the colour left for the opponent, who stores it unchanged as its own
    // netSide. Choosing white therefore sends BLACK.
    submitSetup(SETUP_COLOUR, BLACK);
    g.netSide = WHITE;
    showColour(WHITE);
  } else if (choice == SetupChoice::PLAY_BLACK) {
    submitSetup(SETUP_COLOUR, WHITE);
    g.netSide = BLACK;
    showColour(BLACK);
  } else if (choice == SetupChoice::PRACTICE) {
    netParticipant.practice = netParticipant.practice ? 0 : 1;
    if (netView().setupSetPractice) netView().setupSetPractice(netParticipant.practice);
    // The new state is sent rather than the fact that it was switched, so both sides end on the
    // same value.
    submitSetup(SETUP_PRACTICE, netParticipant.practice);
  } else if (choice == SetupChoice::TIME && minutes > 0 && minutes <= TIME_LIMIT_MAX) {
    // Only 1 to 255 gets here; other values change nothing and send nothing.
    g.timeLimitMinutes = static_cast<std::uint8_t>(minutes);
    showTime(minutes);
    submitSetup(SETUP_TIME, minutes);
  }
}
}  // namespace

void openSetupDialog() {
  CurrentGame& g = currentGame;
  g.netState = RESULT_DRAW;
  // Must be set before showColour and showTime below, which do nothing while it is false.
  netParticipant.setupOpen = true;
  if (netView().openSetupDialog) netView().openSetupDialog();
  showColour(g.netSide == WHITE ? WHITE : BLACK);
  showTime(g.timeLimitMinutes);
  // One side alone proposes; if both did, each would overwrite the limit the other had just sent.
  if (g.netSide == WHITE) submitSetup(SETUP_TIME, g.timeLimitMinutes);
}

void setupChosen(SetupChoice choice, int minutes) {
  if (!netParticipant.setupOpen) return;
  NetParticipant& n = netParticipant;
  bool changes = choice == SetupChoice::PLAY_WHITE || choice == SetupChoice::PLAY_BLACK ||
                 choice == SetupChoice::PRACTICE || choice == SetupChoice::TIME;
  if (changes) {
    if (n.ownReady == 1) writeStatus("INFO: Deselect ready to make changes.", 0);
    if (n.opponentReady == 1) writeStatus("INFO: Cannot make changes when opponent is ready.", 0);
    // The dialog's automatic buttons moved already: show the agreed state again.
    if (n.ownReady == 1 || n.opponentReady == 1) {
      showColour(currentGame.netSide == WHITE ? WHITE : BLACK);
      showTime(currentGame.timeLimitMinutes);
      if (netView().setupSetPractice) netView().setupSetPractice(n.practice);
      return;
    }
    choose(choice, minutes);
    return;
  }
  // These three are reached even while a side is ready, since taking back the own ready flag is
  // what makes changes possible again.
  if (choice == SetupChoice::READY) ready();
  if (choice == SetupChoice::NOT_READY) notReady();
  if (choice == SetupChoice::CANCEL) cancel();
}

void handleSetupRelay(const NetPayload& p) {
  CurrentGame& g = currentGame;
  NetParticipant& n = netParticipant;
  int v = p.at(1);
  switch (p.at(0)) {
    case SETUP_COLOUR:
      // Already this side's colour, as the sender put in the opposite of its own choice, so it is
      // not turned round here.
      g.netSide = static_cast<std::uint8_t>(v);
      showColour(v == WHITE ? WHITE : BLACK);
      break;
    case SETUP_PRACTICE:
      n.practice = v;
      if (n.setupOpen && netView().setupSetPractice) netView().setupSetPractice(v);
      break;
    case SETUP_TIME:
      g.timeLimitMinutes = static_cast<std::uint8_t>(v);
      showTime(v);
      break;
    case SETUP_READY:
      n.opponentReady = v;
      if (v == 1) {
        if (n.setupOpen && netView().setupOpponentState) netView().setupOpponentState("READY");
        // The counterpart of the check in ready(). If this side was ready first, the opponent
        // starts inside its own ready() and this side starts here, when that frame arrives.
        if (n.ownReady == 1) startGame();
      } else if (n.setupOpen && netView().setupOpponentState) {
        netView().setupOpponentState("Not Ready");
      }
      break;
    // Nothing is sent back: the side that quits also sends MSG_LEAVE_SEAT, and that frees both
    // seats on the server.
    case SETUP_QUIT: closeDialog(); break;
    default: break;
  }
}

void closeSetupDialog() { closeDialog(); }

}  // namespace corvo
