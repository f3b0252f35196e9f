/*
 * Copies text byte by byte, turning the bytes a terminal would act on into visible escapes and
 * leaving the others, ordinary UTF-8 included, unchanged.
 */
#include "app/corvo/printable_text.h"

#include <cstdio>

namespace corvo {

namespace {
void appendEscaped(std::string& out, unsigned char c) {
  // Room for the backslash, the x, two hex digits and the closing zero.
  char code[5];
  std::snprintf(code, sizeof code, "\\x%02x", c);
  out += code;
}
}  // namespace

std::string printableText(const std::string& text, bool keepLineFeeds) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Zero past the end, so a final lone 0xc2 is copied as it is.
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '\n' && keepLineFeeds) {
      out += '\n';
    } else if (c < 0x20 || c == 0x7f) {
      appendEscaped(out, c);
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {  // U+0080 … U+009F
      appendEscaped(out, c);
      appendEscaped(out, next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace corvo
