#pragma once
// The set-up talk between the two seated players: colours, the time limit and the ready flags. The
// window's set-up dialog turns its controls into these calls; the opponent's relayed set-up frames
// come to handleSetupRelay. Window thread only.
#include "net/net_frame.h"

// Control numbers of the set-up dialog "NETGAME".
namespace setup_dialog {
constexpr int READY = 1, CANCEL = 2, NOT_READY = 3, BLACK_RADIO = 104, WHITE_RADIO = 105, PRACTICE = 106;
constexpr int TIME_1 = 109, TIME_2 = 110, TIME_5 = 111, TIME_10 = 112, TIME_15 = 113, TIME_30 = 114, TIME_3 = 115;
constexpr int PRACTICE_LABEL = 117, OPPONENT_LABEL = 124, OPPONENT_STATE = 125, OWN_LABEL = 126, OWN_STATE = 127;
}  // namespace setup_dialog

// MSG_START_SETUP arrived: netState 4, the dialog opens showing the colour and the time limit; the
// WHITE player proposes its own limit to the table.
void openSetupDialog();

// A click on one of the dialog's buttons: READY, CANCEL, NOT_READY, the colour and time radios, PRACTICE.
void setupControlClicked(int control);

void handleSetupRelay(const NetPayload& payload);

// The dialog is gone without a game (net mode left): its flags are forgotten.
void closeSetupDialog();
