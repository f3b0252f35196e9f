#pragma once
// Text from files and from the command line goes to a terminal, which takes control characters as
// commands (set the title, clear the screen): they are printed as \xNN instead.
#include <string>

namespace corvo {

// text with C0 controls, DEL and the UTF-8 forms of the C1 controls written as \xNN (a C1 control as
// its two bytes); line feeds too unless keepLineFeeds.
std::string printableText(const std::string& text, bool keepLineFeeds = false);

}  // namespace corvo
