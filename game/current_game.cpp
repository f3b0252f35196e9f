#include "game/current_game.h"

CurrentGame currentGame;
