#include "ui/menu_table.h"

#include "ui/command_ids.h"

namespace {
constexpr MenuEntry T(const char* text) { return {MenuRow::Title, text, 0}; }
constexpr MenuEntry I(const char* text, int command) { return {MenuRow::Item, text, command}; }
constexpr MenuEntry SEP{MenuRow::Separator, "", 0};

const MenuEntry TABLE[] = {
    T("&File"),
    I("&New...", cmd::NEW_GAME),
    SEP,
    I("&Load...", cmd::LOAD),
    I("&Save as...", cmd::SAVE_AS),
    SEP,
    I("&Export Transcript...", cmd::EXPORT_TRANSCRIPT),
    I("&Import Transcript...", cmd::IMPORT_TRANSCRIPT),
    I("&Clipboard Paste Transcript...", cmd::CLIPBOARD_PASTE_TRANSCRIPT),
    I("Next &Transcript", cmd::NEXT_TRANSCRIPT_FILE),
    SEP,
    I("E&xit...", cmd::EXIT),

    T("&Game"),
    I("&New Game", cmd::NEW_GAME),
    SEP,
    I("Computer Plays &Black", cmd::COMPUTER_BLACK),
    I("Computer Plays &White", cmd::COMPUTER_WHITE),
    I("&Computer Off", cmd::COMPUTER_OFF),
    I("&Computer Analyzes", cmd::ANALYZE),
    I("&Self Play this game", cmd::SELF_PLAY),
    SEP,
    I("&Suggest Move (m)", cmd::SUGGEST),

    T("&Edit"),
    I("&Copy Game State", cmd::COPY_STATE),
    I("&Paste Game State", cmd::PASTE_STATE),
    I("&Undo Paste Game State", cmd::UNDO_PASTE),
    I("Paste from Last Changed Move (v)", cmd::PASTE_LAST_CHANGED),
    I("Paste from &Last Game Loaded", cmd::PASTE_LAST_LOADED),
    SEP,
    I("Copy Transcript to Clipboard", cmd::COPY_TRANSCRIPT),
    I("&Paste Transcript from Clipboard", cmd::PASTE_TRANSCRIPT),
    I("Next &Transcript", cmd::NEXT_TRANSCRIPT),
    SEP,
    I("Set&up Board (b)", cmd::SETUP),

    T("Difficulty &Level"),
    I("&1 ply (easiest)", 51),
    I("&2 ply,  6 ply end", 52),
    I("&3 ply,  8 ply end", 53),
    I("&4 ply,  10 ply end", 54),
    I("&6 ply,  12 ply end", 55),
    I("&8 ply,  16 ply end", 56),
    I("1&0 ply, 18 ply end", 57),
    I("12 ply, 20 ply end", 58),
    I("16 ply, 22 ply end", 59),
    I("&Time Dependent", cmd::LEVEL_TIMED),
    SEP,
    I("&Win/Loss", cmd::WIN_LOSS),
    I("&Perfect", cmd::PERFECT),

    T("&Brain"),
    I("by Difficulty Level (default)", 1200),
    I("Small Randomness always", 1201),
    I("Medium Randomness always", 1202),
    I("Book off after 4 moves", 1203),
    SEP,
    I("4 MB", 1210),
    I("8 MB", 1211),
    I("16 MB", 1212),
    I("32 MB", 1213),
    I("64 MB", 1214),
    I("128 MB", 1215),
    I("Clear Table", cmd::TABLE_CLEAR),
    SEP,
    I("Corvalith", 1220),
    I("Greedy (middle)", 1221),
    I("Random Max (easiest)", 1222),

    T("&Time Limit"),
    I("1 Minute", cmd::LIMIT_1),
    I("2 Minutes", cmd::LIMIT_2),
    I("3 Minutes", cmd::LIMIT_3),
    I("5 Minutes", cmd::LIMIT_5),
    I("10 Minutes", cmd::LIMIT_10),
    I("15 Minutes", cmd::LIMIT_15),
    I("30 Minutes", cmd::LIMIT_30),
    I("&Unlimited", cmd::LIMIT_NONE),
    SEP,
    I("&Reset Clock", cmd::RESET_CLOCK),

    T("&Internet"),
    I("&New Game", cmd::NET_NEW_GAME),
    I("Offer/Accept Take Back ", cmd::TAKE_BACK),
    I("&Resign", cmd::RESIGN),
    I("Change &Table", cmd::CHANGE_TABLE),
    SEP,
    I("&Start a TCP/IP Server", cmd::START_SERVER),
    I("&Connect to a Server ", cmd::CONNECT),
    I("&Disconnect", cmd::DISCONNECT),
    SEP,
    I("Tell me my IP Address", cmd::MY_ADDRESS),

    T("&Options"),
    I("Replay &Last Move (r)", cmd::REPLAY_LAST),
    I("&Show Available Moves", cmd::SHOW_MOVES),
    SEP,
    I("No Animation", cmd::ANIMATION_NONE),
    I("Fast Flipping", cmd::ANIMATION_FAST),
    I("Medium Flipping", cmd::ANIMATION_MEDIUM),
    I("Pause Time", cmd::PAUSE_TIME),
    SEP,
    I("&Board Orientation", cmd::ORIENTATION),
    I("Display Search &Info", cmd::SEARCH_INFO),

    T("&Names"),
    I("Set Player Name(s) and Defaults", cmd::SET_NAMES),
    I("Set Player's Name to Default", cmd::NAME_TO_DEFAULT),
    I("&Swap Black/White Names", cmd::SWAP_NAMES),

    T("&About"),
    I("&About Corvalith...", cmd::ABOUT),

    T("Develop"),
    I("Read o-x position from clipboard", cmd::READ_OX_POSITION),
    I("&Evaluate Board (e)", cmd::EVALUATE),
    I("&Transposition Table Info (t)", cmd::TABLE_INFO),
    I("&Perft", cmd::PERFT),
    I("&File System Game", cmd::FILE_GAME),
};
}  // namespace

const int NET_ONLY_COMMANDS[6] = {83, 84, 85, 40035, 40036, 40037};
const int LOCAL_ONLY_COMMANDS[20] = {81, 82, 22, 26, 46, 48, 101, 102, 103, 59, 60, 69, 431, 432, 109, 104, 27, 28, 927, 928};

const MenuEntry* menuTable() { return TABLE; }
int menuTableSize() { return static_cast<int>(sizeof TABLE / sizeof TABLE[0]); }

const char* menuText(int command) {
  for (const MenuEntry& e : TABLE)
    if (e.kind == MenuRow::Item && e.command == command) return e.text;
  return nullptr;
}
