// The chat panel "CHAT" below the board: the history of the last twenty lines and the input line,
// whose Enter sends it.
#include <cstring>
#include <string>

#include "net/net_frame.h"
#include "net/net_link.h"
#include "platform/drawing.h"
#include "ui/net_play.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
using K = ControlKind;
using namespace chat_panel;
const ControlTemplate CONTROLS[] = {
    {HISTORY, K::READONLY_MULTILINE, "", 4, 2, 261, 46, 0},
    {INPUT, K::MULTILINE_EDIT, "", 4, 50, 222, 16, 0},
    {SEND, K::DEFAULT_BUTTON, "Send", 230, 50, 35, 16, 0},
};
const DialogTemplate CHAT{"CHAT", "", 0, 216, 269, 68, DIALOG_CHILD | DIALOG_BORDER, CONTROLS,
                          static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0])};

Window chat = NO_WINDOW;

std::string inputText(Window dialog) {
  char text[NET_CHAT_CHARS + 1];
  getControlText(dialog, INPUT, text, sizeof text);
  return text;
}

void send(Window dialog, const std::string& line) {
  submitText(MSG_CHAT, line);
  setControlText(dialog, INPUT, "");
}

// Enter puts a line break into the input: what stands before it is the line.
void inputChanged(Window dialog) {
  std::string text = inputText(dialog);
  std::size_t brk = text.find("\r\n");
  if (brk != std::string::npos) send(dialog, text.substr(0, brk));
}

std::intptr_t chatProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  switch (message) {
    case MSG_PAINT:
      if (DrawContext* dc = beginDrawing(dialog)) {
        fillRect(dc, 0, 0, 404, 111, rgb(0x44, 0x44, 0x44));
        endDrawing(dc);
      }
      return 1;
    case MSG_COMMAND:
      if (commandNumber(a) == SEND) send(dialog, inputText(dialog));
      if (commandNumber(a) == INPUT && commandNotification(a) == NOTIFY_EDIT_CHANGED) inputChanged(dialog);
      return 1;
    default:
      return 0;
  }
}
}  // namespace

const DialogTemplate& chatPanelTemplate() { return CHAT; }
Window chatPanelWindow() { return windowExists(chat) ? chat : NO_WINDOW; }

void openChatPanel() {
  if (chatPanelWindow() == NO_WINDOW) chat = createDialog(CHAT, windowState.main, chatProc, 0);
  setFocus(chat, INPUT);
}

void closeChatPanel() {
  if (chatPanelWindow() != NO_WINDOW) destroyWindow(chat);
  chat = NO_WINDOW;
}

// Oldest line first; scrolled so that the newest lines show.
void showChatHistory(const char* history, int) {
  if (chatPanelWindow() == NO_WINDOW) return;
  setControlText(chat, HISTORY, history);
  int lines = editLineCount(chat, HISTORY);
  if (lines > VISIBLE_LINES) scrollEditLines(chat, HISTORY, lines - VISIBLE_LINES);
}

}  // namespace corvo
