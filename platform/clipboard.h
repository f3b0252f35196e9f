#pragma once
// Plain text on the clipboard.
#include <string>

namespace corvo {

// False when the clipboard holds no text.
bool getClipboardText(std::string& text);
void setClipboardText(const char* text);

}  // namespace corvo
