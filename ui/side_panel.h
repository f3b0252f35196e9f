#pragma once
// The side panel "CLIENT": names, disc counts and clocks of both players, the status box, the move
// counter and the buttons that drive the engine and walk through the history.
#include "platform/dialog.h"

namespace corvo {

// Control numbers of the panel.
namespace panel {
constexpr int WHITE_CLOCK = 105, WHITE_DISCS = 106, BLACK_DISCS = 107, BLACK_CLOCK = 108;
constexpr int STATUS_BOX = 112, GO = 114, ANALYSE = 115;
constexpr int TO_START = 116, TO_END = 123;  // "<<" and ">>", "BL" and "WH" during set-up
constexpr int WHITE_NAME = 121, BLACK_NAME = 122, MOVE_COUNTER = 120;
constexpr int STEP_BACK = 124, STEP_FORWARD = 125;
}  // namespace panel

// Posted to the panel: a = the control to repaint.
constexpr int MSG_REPAINT_CONTROL = MSG_USER + 2;

const DialogTemplate& sidePanelTemplate();

// Creates the panel as a child of the main window and routes writeStatus to its status box.
Window createSidePanel(Window main);

// The panel's answer to any command message (the timer's 29 included).
void refreshPanel(int id);

// Both clock labels from the used times and the limit.
void showClocks();

// "Time- 4:59": prefix, minutes, ":", two-digit seconds.
void formatClock(char* out, int capacity, const char* prefix, int seconds);

// The name labels from the current game's names.
void showPlayerNames();

// Development tools call this so that their output survives the next refresh.
void suppressNextComment();

}  // namespace corvo
