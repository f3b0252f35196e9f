#pragma once
// Command numbers of the menu bar and of the command messages that no menu item carries. The numbers
// are the program's own interface (posted command messages use them), so they never change. Groups
// of items are numbered from their first member (LEVEL_FIRST + 0 … + 9 and so on).
#include "game/level_table.h"

namespace corvo {

namespace cmd {
constexpr int ABOUT = 1;
constexpr int NEW_GAME = 21, LOAD = 22, SAVE_AS = 23, EXIT = 24, EXPORT_TRANSCRIPT = 25, IMPORT_TRANSCRIPT = 26;
constexpr int CLIPBOARD_PASTE_TRANSCRIPT = 27, NEXT_TRANSCRIPT_FILE = 28;
constexpr int PANEL_REFRESH = 29;  // posted to the side panel, not to the command handler
constexpr int NEXT_OPENING = 30;
// The computer-mode items in the order of the modes: COMPUTER_WHITE + mode - 1.
constexpr int COMPUTER_WHITE = 40, COMPUTER_BLACK = COMPUTER_WHITE + 1, COMPUTER_OFF = COMPUTER_WHITE + 2;
constexpr int SELF_PLAY = COMPUTER_WHITE + 3, ANALYZE = COMPUTER_WHITE + 4;
constexpr int SETUP = 46, SUGGEST = 48;
// The level items in the order of the level table (game/level_table.h): LEVEL_FIRST + its index.
constexpr int LEVEL_FIRST = 51, LEVEL_TIMED = LEVEL_FIRST + LEVEL_COUNT - 1, LEVEL_STRONGEST = LEVEL_TIMED - 1;
constexpr int LIMIT_1 = 61, LIMIT_2 = 62, LIMIT_5 = 63, LIMIT_15 = 64, LIMIT_30 = 65, LIMIT_NONE = 66;
constexpr int LIMIT_3 = 67, LIMIT_10 = 68, RESET_CLOCK = 69;
constexpr int SHOW_MOVES = 71, SEARCH_INFO = 73, ORIENTATION = 76, REPLAY_LAST = 77, ENGINE_RUN = 78;
constexpr int START_SERVER = 81, CONNECT = 82, DISCONNECT = 83, NET_NEW_GAME = 84, MY_ADDRESS = 87;
// Network-only in the enabling sets, but no item or handler carries it.
constexpr int NET_RESERVED = 85;
constexpr int EVALUATE = 89, SET_NAMES = 93, SWAP_NAMES = 94, NAME_TO_DEFAULT = 95;
constexpr int COPY_STATE = 101, PASTE_STATE = 102, UNDO_PASTE = 103, PASTE_LAST_LOADED = 104;
constexpr int PASTE_LAST_CHANGED = 109, TABLE_ENABLED = 111, TABLE_CHECK = 112;
constexpr int TOURNAMENT = 223, PERFECT = 431, WIN_LOSS = 432, LEARN = 344, SOLVE_POSITIONS = 345;
constexpr int EXPORT_WEIGHTS = 346, COPY_TRANSCRIPT = 523;
constexpr int ANIMATION_NONE = 675, ANIMATION_FAST = 676, ANIMATION_MEDIUM = 677, PAUSE_TIME = 679;
constexpr int PASTE_TRANSCRIPT = 927, NEXT_TRANSCRIPT = 928;
constexpr int OPENINGS_FIRST = 1200, TABLE_SIZE_FIRST = 1210, TABLE_CLEAR = 1219, BRAIN_FIRST = 1220;
constexpr int READ_OX_POSITION = 2955, PERFT = 2956, FILE_GAME = 2958, TABLE_INFO = 2977;
// Outside the numbers above: the program's own additions.
constexpr int REVIEW_GAME = 3100;
constexpr int RESIGN = 40035, CHANGE_TABLE = 40036, TAKE_BACK = 40037;
}  // namespace cmd

}  // namespace corvo
