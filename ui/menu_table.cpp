/*
 * Builds one constant array of rows with the small helpers T, I, M and SEP and searches it by
 * command number. Readers either walk the whole array through menuTable and menuTableSize, or look
 * up a single row with findAction, on which menuText is built. The order of the rows matters
 * twice: it decides under which title an item lands, and which row wins when two carry the same
 * command. Nothing changes the array at run time, so the pointers handed out stay valid for the
 * life of the program.
 */
#include "ui/menu_table.h"

#include "ui/command_ids.h"
#include "ui/tool_commands.h"

namespace corvo {

namespace {
// Short names that keep each table row on one line. A row that gives no state gets ALWAYS through
// the default arguments below, so a command that must not run in network play has to say LOCAL
// explicitly.
constexpr EnabledWhen ALWAYS = EnabledWhen::Always, LOCAL = EnabledWhen::LocalPlay, NET = EnabledWhen::NetPlay;

// A title has no command and no handler. Its 0 is only a filler, which is why findAction tests the
// kind of a row before it compares numbers.
constexpr MenuEntry T(const char* text) { return {MenuRow::Title, text, 0, nullptr, ALWAYS}; }
// An item row: I("E&xit...", cmd::EXIT, exitCommand) becomes {Item, "E&xit...", cmd::EXIT,
// exitCommand, ALWAYS}. Several rows may share a handler, as the ten level rows share
// levelCommand; their command numbers are then what tells them apart.
constexpr MenuEntry I(const char* text, int command, CommandHandler run, EnabledWhen when = ALWAYS) {
  return {MenuRow::Item, text, command, run, when};
}
// A command without a menu item. The text is an empty string and not nullptr, so code that reads
// the text of a row needs no null test. The handler may be nullptr, as in the NET_RESERVED row, so
// whoever calls run must test it first.
constexpr MenuEntry M(int command, CommandHandler run, EnabledWhen when = ALWAYS) {
  return {MenuRow::Message, "", command, run, when};
}
// One shared value, copied into the table wherever a dividing line is wanted. Like a title it
// carries the filler command 0 and no handler.
constexpr MenuEntry SEP{MenuRow::Separator, "", 0, nullptr, ALWAYS};

// Work that later parts of the program do (development tools) answers "Not available yet."
// until its row points at it.
const MenuEntry TABLE[] = {
    T("&File"),
    I("&New...", cmd::NEW_GAME, newGameCommand),
    SEP,
    I("&Load...", cmd::LOAD, loadItem, LOCAL),
    I("&Save as...", cmd::SAVE_AS, saveItem),
    SEP,
    I("&Export Transcript...", cmd::EXPORT_TRANSCRIPT, exportItem),
    I("&Import Transcript...", cmd::IMPORT_TRANSCRIPT, importItem, LOCAL),
    I("&Clipboard Paste Transcript...", cmd::CLIPBOARD_PASTE_TRANSCRIPT, pasteTranscriptItem, LOCAL),
    I("Next &Transcript", cmd::NEXT_TRANSCRIPT_FILE, pasteTranscriptItem, LOCAL),
    SEP,
    I("E&xit...", cmd::EXIT, exitCommand),

    T("&Game"),
    I("&New Game", cmd::NEW_GAME, newGameCommand),
    SEP,
    I("Computer Plays &Black", cmd::COMPUTER_BLACK, computerModeCommand),
    I("Computer Plays &White", cmd::COMPUTER_WHITE, computerModeCommand),
    I("&Computer Off", cmd::COMPUTER_OFF, computerModeCommand),
    I("&Computer Analyzes", cmd::ANALYZE, computerModeCommand),
    I("&Self Play this game", cmd::SELF_PLAY, computerModeCommand),
    SEP,
    I("&Suggest Move (m)", cmd::SUGGEST, suggestCommand, LOCAL),
    I("&Review Game", cmd::REVIEW_GAME, reviewGameCommand, LOCAL),

    T("&Edit"),
    I("&Copy Game State", cmd::COPY_STATE, copyStateItem, LOCAL),
    I("&Paste Game State", cmd::PASTE_STATE, pasteStateItem, LOCAL),
    I("&Undo Paste Game State", cmd::UNDO_PASTE, undoPasteItem, LOCAL),
    I("Paste from Last Changed Move (v)", cmd::PASTE_LAST_CHANGED, pasteStateItem, LOCAL),
    I("Paste from &Last Game Loaded", cmd::PASTE_LAST_LOADED, pasteStateItem, LOCAL),
    SEP,
    I("Copy Transcript to Clipboard", cmd::COPY_TRANSCRIPT, copyTranscriptCommand),
    I("&Paste Transcript from Clipboard", cmd::PASTE_TRANSCRIPT, pasteTranscriptItem, LOCAL),
    I("Next &Transcript", cmd::NEXT_TRANSCRIPT, pasteTranscriptItem, LOCAL),
    SEP,
    I("Set&up Board (b)", cmd::SETUP, setupCommand, LOCAL),

    T("Difficulty &Level"),
    I("&1 ply (easiest)", cmd::LEVEL_FIRST + 0, levelCommand),
    I("&2 ply,  6 ply end", cmd::LEVEL_FIRST + 1, levelCommand),
    I("&3 ply,  8 ply end", cmd::LEVEL_FIRST + 2, levelCommand),
    I("&4 ply,  10 ply end", cmd::LEVEL_FIRST + 3, levelCommand),
    I("&6 ply,  12 ply end", cmd::LEVEL_FIRST + 4, levelCommand),
    I("&8 ply,  16 ply end", cmd::LEVEL_FIRST + 5, levelCommand),
    I("1&0 ply, 18 ply end", cmd::LEVEL_FIRST + 6, levelCommand),
    I("12 ply, 20 ply end", cmd::LEVEL_FIRST + 7, levelCommand),
    I("16 ply, 22 ply end", cmd::LEVEL_STRONGEST, levelCommand, LOCAL),
    I("&Time Dependent", cmd::LEVEL_TIMED, levelCommand, LOCAL),
    SEP,
    I("&Win/Loss", cmd::WIN_LOSS, winLossItem, LOCAL),
    I("&Perfect", cmd::PERFECT, perfectItem, LOCAL),

    T("&Brain"),
    I("by Difficulty Level (default)", cmd::OPENINGS_FIRST + 0, openingsCommand),
    I("Small Randomness always", cmd::OPENINGS_FIRST + 1, openingsCommand),
    I("Medium Randomness always", cmd::OPENINGS_FIRST + 2, openingsCommand),
    I("Book off after 4 moves", cmd::OPENINGS_FIRST + 3, openingsCommand),
    SEP,
    I("4 MB", cmd::TABLE_SIZE_FIRST + 0, tableSizeCommand),
    I("8 MB", cmd::TABLE_SIZE_FIRST + 1, tableSizeCommand),
    I("16 MB", cmd::TABLE_SIZE_FIRST + 2, tableSizeCommand),
    I("32 MB", cmd::TABLE_SIZE_FIRST + 3, tableSizeCommand),
    I("64 MB", cmd::TABLE_SIZE_FIRST + 4, tableSizeCommand),
    I("128 MB", cmd::TABLE_SIZE_FIRST + 5, tableSizeCommand),
    I("Clear Table", cmd::TABLE_CLEAR, clearTableCommand),
    SEP,
    I("Corvalith", cmd::BRAIN_FIRST + 0, brainCommand),
    I("Greedy (middle)", cmd::BRAIN_FIRST + 1, brainCommand),
    I("Random Max (easiest)", cmd::BRAIN_FIRST + 2, brainCommand),

    T("&Time Limit"),
    I("1 Minute", cmd::LIMIT_1, timeLimitCommand),
    I("2 Minutes", cmd::LIMIT_2, timeLimitCommand),
    I("3 Minutes", cmd::LIMIT_3, timeLimitCommand),
    I("5 Minutes", cmd::LIMIT_5, timeLimitCommand),
    I("10 Minutes", cmd::LIMIT_10, timeLimitCommand),
    I("15 Minutes", cmd::LIMIT_15, timeLimitCommand),
    I("30 Minutes", cmd::LIMIT_30, timeLimitCommand),
    I("&Unlimited", cmd::LIMIT_NONE, timeLimitCommand),
    SEP,
    I("&Reset Clock", cmd::RESET_CLOCK, resetClockCommand, LOCAL),

    T("&Internet"),
    I("&New Game", cmd::NET_NEW_GAME, netNewGameCommand, NET),
    I("Offer/Accept Take Back ", cmd::TAKE_BACK, takeBackCommand, NET),
    I("&Resign", cmd::RESIGN, resignCommand, NET),
    I("Change &Table", cmd::CHANGE_TABLE, changeTableCommand, NET),
    SEP,
    I("&Start a TCP/IP Server", cmd::START_SERVER, startServerCommand, LOCAL),
    I("&Connect to a Server ", cmd::CONNECT, connectCommand, LOCAL),
    I("&Disconnect", cmd::DISCONNECT, disconnectCommand, NET),
    SEP,
    I("Tell me my IP Address", cmd::MY_ADDRESS, myAddressCommand),

    T("&Options"),
    I("Replay &Last Move (r)", cmd::REPLAY_LAST, replayCommand),
    I("&Show Available Moves", cmd::SHOW_MOVES, showMovesCommand),
    SEP,
    I("No Animation", cmd::ANIMATION_NONE, animationCommand),
    I("Fast Flipping", cmd::ANIMATION_FAST, animationCommand),
    I("Medium Flipping", cmd::ANIMATION_MEDIUM, animationCommand),
    I("Pause Time", cmd::PAUSE_TIME, pauseTimeCommand),
    SEP,
    I("&Board Orientation", cmd::ORIENTATION, orientationCommand),
    I("Display Search &Info", cmd::SEARCH_INFO, searchInfoCommand),

    T("&Names"),
    I("Set Player Name(s) and Defaults", cmd::SET_NAMES, setNamesCommand),
    I("Set Player's Name to Default", cmd::NAME_TO_DEFAULT, nameToDefaultCommand),
    I("&Swap Black/White Names", cmd::SWAP_NAMES, swapNamesCommand),

    T("&About"),
    I("&About Corvalith...", cmd::ABOUT, aboutCommand),

    T("Develop"),
    I("Read o-x position from clipboard", cmd::READ_OX_POSITION, oxPositionItem),
    I("&Evaluate Board (e)", cmd::EVALUATE, evaluateCommand),
    I("&Transposition Table Info (t)", cmd::TABLE_INFO, tableInfoCommand),
    I("&Perft", cmd::PERFT, perftCommand),
    I("&File System Game", cmd::FILE_GAME, fileGameItem),
    SEP,
    I("Self-play Tournament", cmd::TOURNAMENT, tournamentCommand),
    I("Learn Weights", cmd::LEARN, learnCommand),
    I("Solve Positions", cmd::SOLVE_POSITIONS, solvePositionsCommand),
    I("Export Weights", cmd::EXPORT_WEIGHTS, exportWeightsCommand),

    M(cmd::NEXT_OPENING, nextOpeningItem),
    M(cmd::ENGINE_RUN, engineRunCommand),
    M(cmd::NET_RESERVED, nullptr, NET),
    M(cmd::TABLE_ENABLED, tableEnabledCommand),
    M(cmd::TABLE_CHECK, tableCheckCommand),
};
}  // namespace

// Points at the first row, the "&File" title. The array has no end marker, so a walk must stop
// after menuTableSize rows.
const MenuEntry* menuTable() { return TABLE; }
// Counts rows of every kind, titles, separators and message rows included, so it is not the number
// of commands. It is computed from the array itself and follows when rows are added or removed.
int menuTableSize() { return static_cast<int>(sizeof TABLE / sizeof TABLE[0]); }

// A linear search from the top, so the first of several rows with the same command wins.
// cmd::NEW_GAME stands under both File and Game: the lookup returns the "&New..." row of the File
// menu. Rows that share a number should therefore agree in handler and enabling state, as these
// two do, because the later one is never returned.
const MenuEntry* findAction(int command) {
  // Iterates by reference, since the address of the row is returned; with a copy the pointer would
  // dangle. The kind test keeps a lookup of 0 from matching the "&File" title, whose filler
  // command is 0.
  for (const MenuEntry& e : TABLE)
    if ((e.kind == MenuRow::Item || e.kind == MenuRow::Message) && e.command == command) return &e;
  // Unknown numbers end here, so callers have to test the result before they use the row.
  return nullptr;
}

// Returns the text as it stands in the table, with its "&" marks and any key hint such as "(m)".
// For a command with two items it is the text of the first: cmd::NEW_GAME gives "&New...", not
// "&New Game".
const char* menuText(int command) {
  const MenuEntry* e = findAction(command);
  // A message row gives nullptr and not its empty text, so callers can tell "no item" from a real
  // label. The test of e comes first because findAction may have found nothing.
  return e && e->kind == MenuRow::Item ? e->text : nullptr;
}

}  // namespace corvo
