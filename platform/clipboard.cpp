#include "platform/clipboard.h"

#include "platform/window_system.h"

namespace corvo {

namespace {
// Without a window system (the command line) the clipboard lives in the process.
std::string processClipboard;
bool processClipboardHasText = false;
}  // namespace

bool getClipboardText(std::string& text) {
  if (windowSystem()) return windowSystem()->getClipboardText(text);
  text = processClipboard;
  return processClipboardHasText;
}

void setClipboardText(const char* text) {
  std::string value = text ? text : "";
  if (windowSystem()) {
    windowSystem()->setClipboardText(value);
    return;
  }
  processClipboard = value;
  processClipboardHasText = true;
}

}  // namespace corvo
