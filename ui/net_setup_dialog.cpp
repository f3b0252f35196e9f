// The set-up dialog "NETGAME": the two seated players choose colours and the time limit and declare
// themselves ready. The talk itself is the network layer's (net/net_setup.h); this is its window.
#include "game/game_board.h"
#include "net/net_participant.h"
#include "net/net_setup.h"
#include "ui/net_play.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
using K = ControlKind;
using namespace setup_dialog;
// Group boxes have the number -1 because no code addresses them. CONTROL_GROUP marks the first
// radio button of each set, so the colours and the times are chosen independently; a new time
// belongs inside the second run. The practice box and its label start hidden.
const ControlTemplate CONTROLS[] = {
    {-1, K::GROUP_BOX, "You Play", 6, 4, 70, 40, 0},
    {BLACK_RADIO, K::RADIO_BUTTON, " Black", 14, 16, 50, 10, CONTROL_GROUP},
    {WHITE_RADIO, K::RADIO_BUTTON, " White", 14, 29, 50, 10, 0},
    {PRACTICE, K::CHECK_BOX, "", 14, 50, 10, 10, CONTROL_HIDDEN},
    {PRACTICE_LABEL, K::LABEL, "Practice Session", 26, 51, 60, 8, CONTROL_HIDDEN},
    {-1, K::GROUP_BOX, "Time Limit", 84, 4, 70, 104, 0},
    {TIME_1, K::RADIO_BUTTON, " 1 Minute", 92, 16, 58, 10, CONTROL_GROUP},
    {TIME_2, K::RADIO_BUTTON, " 2 Minute", 92, 29, 58, 10, 0},
    {TIME_3, K::RADIO_BUTTON, " 3 Minute", 92, 42, 58, 10, 0},
    {TIME_5, K::RADIO_BUTTON, " 5 Minute", 92, 55, 58, 10, 0},
    {TIME_10, K::RADIO_BUTTON, " 10 Minute", 92, 68, 58, 10, 0},
    {TIME_15, K::RADIO_BUTTON, " 15 Minute", 92, 81, 58, 10, 0},
    {TIME_30, K::RADIO_BUTTON, " 30 Minute", 92, 94, 58, 10, 0},
    {OPPONENT_LABEL, K::LABEL, "Opponent:", 6, 64, 40, 8, 0},
    {OPPONENT_STATE, K::LABEL, "Not Ready", 46, 64, 36, 8, 0},
    {OWN_LABEL, K::LABEL, "You are:", 6, 76, 40, 8, 0},
    {OWN_STATE, K::LABEL, "Not Ready", 46, 76, 36, 8, 0},
    {-1, K::GROUP_BOX, "Start Game", 6, 112, 148, 30, 0},
    {READY, K::DEFAULT_BUTTON, "Ready", 14, 123, 60, 14, 0},
    {NOT_READY, K::BUTTON, "Not Ready", 86, 123, 60, 14, 0},
};
const DialogTemplate NETGAME{"NETGAME", "Netgame Setup", 0, 0, 160, 148, 0, CONTROLS,
                             static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0])};
struct TimeRadio {
  int control;
  int minutes;
};
// Read in both directions: from a clicked button to its minutes, and from a time limit to the
// button to check. The control numbers do not follow the minutes, as 3 minutes is 115.
constexpr TimeRadio TIME_RADIOS[] = {{TIME_1, 1},   {TIME_2, 2},   {TIME_3, 3},  {TIME_5, 5},
                                     {TIME_10, 10}, {TIME_15, 15}, {TIME_30, 30}};

struct ButtonChoice {
  int control;
  SetupChoice choice;
};
// CANCEL has no button in the template, but a command with its number is still passed on as a
// choice.
constexpr ButtonChoice BUTTONS[] = {{READY, SetupChoice::READY},          {NOT_READY, SetupChoice::NOT_READY},
                                    {CANCEL, SetupChoice::CANCEL},        {WHITE_RADIO, SetupChoice::PLAY_WHITE},
                                    {BLACK_RADIO, SetupChoice::PLAY_BLACK}, {PRACTICE, SetupChoice::PRACTICE}};

// May outlive its window, so the functions below go through setupDialogWindow, which checks that
// the window still exists.
Window setup = NO_WINDOW;

// No number stands in both lists, so one click reports at most one choice. Numbers in neither list
// are ignored.
void clicked(int id) {
  for (const ButtonChoice& b : BUTTONS)
    if (b.control == id) setupChosen(b.choice);
  for (const TimeRadio& r : TIME_RADIOS)
    if (r.control == id) setupChosen(SetupChoice::TIME, r.minutes);
}

// Only reports clicks and never ends the dialog itself, not even for CANCEL; closing is done by
// closeSetupWindow.
std::intptr_t setupProc(Window, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_INIT_DIALOG) return 1;
  if (message != MSG_COMMAND) return 0;
  if (commandNotification(a) == NOTIFY_CLICKED) clicked(commandNumber(a));
  return 1;
}
}  // namespace

const DialogTemplate& setupDialogTemplate() { return NETGAME; }
Window setupDialogWindow() { return windowExists(setup) ? setup : NO_WINDOW; }

// An earlier dialog is closed first, so there is never more than one and its handle is not lost.
void openSetupWindow() {
  closeSetupWindow();
  setup = createDialog(NETGAME, windowState.main, setupProc, 0);
}

// Can be called with no dialog open. The handle is cleared even when the window has already gone.
void closeSetupWindow() {
  if (setupDialogWindow() != NO_WINDOW) endDialog(setup, 0);
  setup = NO_WINDOW;
}

// Needs the two colour radios to keep neighbouring numbers, 104 and 105, as they are given as a
// range. Any side other than WHITE checks Black.
void setupWindowColour(int side) {
  if (Window d = setupDialogWindow()) checkRadioButton(d, BLACK_RADIO, WHITE_RADIO, side == WHITE ? WHITE_RADIO : BLACK_RADIO);
}

// Sets or clears each button in turn, as the numbers from 109 to 115 are not in the order of the
// minutes. A limit without a button, such as 4, leaves them all unchecked.
void setupWindowTime(int minutes) {
  Window d = setupDialogWindow();
  if (!d) return;
  for (const TimeRadio& r : TIME_RADIOS) setCheck(d, r.control, r.minutes == minutes);
}

// Without an open dialog this does nothing, like the other setters here; the value is not kept for
// a dialog opened later.
void setupWindowPractice(int on) {
  if (Window d = setupDialogWindow()) setCheck(d, PRACTICE, on != 0);
}
void setupWindowOwnState(const char* text) {
  if (Window d = setupDialogWindow()) setControlText(d, OWN_STATE, text);
}
void setupWindowOpponentState(const char* text) {
  if (Window d = setupDialogWindow()) setControlText(d, OPPONENT_STATE, text);
}

}  // namespace corvo
