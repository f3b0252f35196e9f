#pragma once

namespace corvo {
// What each command does; the action table (ui/menu_table.cpp) points its rows at these. Every
// handler takes the command number, so one handler can serve a group of items.
using CommandHandler = void (*)(int command);

void notAvailable(int command);

// File and Game menus
void newGameCommand(int command);
void loadItem(int command);
void saveItem(int command);
void exportItem(int command);
void importItem(int command);
void exitCommand(int command);
void computerModeCommand(int command);
void suggestCommand(int command);
void nextOpeningItem(int command);

// Edit menu
void copyStateItem(int command);
void pasteStateItem(int command);
void undoPasteItem(int command);
void copyTranscriptCommand(int command);
void pasteTranscriptItem(int command);
void setupCommand(int command);

// Difficulty level, brain and time limit
void levelCommand(int command);
void perfectItem(int command);
void winLossItem(int command);
void openingsCommand(int command);
void tableSizeCommand(int command);
void clearTableCommand(int command);
void brainCommand(int command);
void timeLimitCommand(int command);
void resetClockCommand(int command);

// Options, names, about
void replayCommand(int command);
void showMovesCommand(int command);
void animationCommand(int command);
void pauseTimeCommand(int command);
void orientationCommand(int command);
void searchInfoCommand(int command);
void setNamesCommand(int command);
void nameToDefaultCommand(int command);
void swapNamesCommand(int command);
void aboutCommand(int command);

// Internet menu (ui/net_commands.cpp)
void startServerCommand(int command);
void connectCommand(int command);
void disconnectCommand(int command);
void netNewGameCommand(int command);
void resignCommand(int command);
void changeTableCommand(int command);
void takeBackCommand(int command);
void myAddressCommand(int command);

// Develop menu and command messages
void oxPositionItem(int command);
void evaluateCommand(int command);
void tableInfoCommand(int command);
void perftCommand(int command);
void fileGameItem(int command);
void engineRunCommand(int command);
void tableEnabledCommand(int command);
void tableCheckCommand(int command);

}  // namespace corvo
