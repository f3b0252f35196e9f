#pragma once
// Game control: the flow of the one game the window shows.
#include "control/clocks.h"
#include "control/computer_mode.h"
#include "control/computer_move.h"
#include "control/current_move.h"
#include "control/game_refresh.h"
#include "control/history.h"
#include "control/human_move.h"
#include "control/new_game.h"
#include "control/player_labels.h"
#include "control/setup_mode.h"
#include "control/timer_tick.h"

namespace corvo {

}  // namespace corvo
