#pragma once
// Game control: the flow of the one game the window shows.
#include "game/control/clocks.h"
#include "game/control/computer_mode.h"
#include "game/control/computer_move.h"
#include "game/control/game_refresh.h"
#include "game/control/history.h"
#include "game/control/human_move.h"
#include "game/control/new_game.h"
#include "game/control/player_labels.h"
#include "game/control/setup_mode.h"
#include "game/control/timer_tick.h"
