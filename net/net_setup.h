#pragma once
// The set-up talk between the two seated players: colours, the time limit and the ready flags. The
// window's set-up dialog turns its controls into choices (its control numbers are the window's own);
// the opponent's relayed set-up frames come to handleSetupRelay. Window thread only.
#include "net/net_frame.h"

namespace corvo {

// What the user does in the set-up dialog. The colour, practice and time choices change the set-up;
// they are refused while either side is ready.
enum class SetupChoice : int { READY, NOT_READY, CANCEL, PLAY_WHITE, PLAY_BLACK, PRACTICE, TIME };

// MSG_START_SETUP arrived: netState 4, the dialog opens showing the colour and the time limit; the
// WHITE player proposes its own limit to the table.
void openSetupDialog();

// minutes: the time limit chosen with TIME (ignored otherwise; 0 or over 255 is no choice).
void setupChosen(SetupChoice choice, int minutes = 0);

void handleSetupRelay(const NetPayload& payload);

// The dialog is gone without a game (net mode left): its flags are forgotten.
void closeSetupDialog();

}  // namespace corvo
