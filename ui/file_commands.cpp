#include "ui/file_commands.h"

#include "files/slots/game_state_slots.h"
#include "platform/status_channel.h"
#include "ui/commands.h"

namespace {
void notYet() { writeStatus(NOT_AVAILABLE_TEXT, 0); }
}  // namespace

void loadGameCommand(Window) { notYet(); }
void saveGameCommand(Window) { notYet(); }
void exportTranscriptCommand(Window) { notYet(); }
void importTranscriptCommand(Window) { notYet(); }
void pasteTranscriptCommand(int, bool) { notYet(); }
void copyStateCommand() { saveState(SLOT_COPY); }
void pasteStateCommand(int) { notYet(); }
void undoPasteCommand() { notYet(); }
void readOxPositionCommand() { notYet(); }
void fileGameCommand() { notYet(); }
void nextOpeningCommand() { notYet(); }
void appendToGameLog() { notYet(); }
int loadGameAtStartUp(const char*) { return 0; }
