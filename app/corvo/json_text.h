#pragma once
// The --json output of the engine subcommands: one object per line, built field by field. Keys are
// the program's own; text values are escaped, so a name or file from outside cannot break the object.
#include <cstdio>
#include <string>

namespace corvo {

class JsonObject {
 public:
  void text(const char* key, const std::string& value) { field(key, quote(value)); }
  void number(const char* key, long long value) { field(key, std::to_string(value)); }
  void number(const char* key, int value) { field(key, std::to_string(value)); }
  void number(const char* key, unsigned long long value) { field(key, std::to_string(value)); }
  void number(const char* key, double value) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", value);
    field(key, t);
  }
  void flag(const char* key, bool value) { field(key, value ? "true" : "false"); }
  void raw(const char* key, const std::string& json) { field(key, json); }
  std::string close() const { return body_ + "}"; }

  static std::string quote(const std::string& value) {
    std::string out = "\"";
    for (unsigned char c : value) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == '\n') {
        out += "\\n";
      } else if (c < 0x20) {
        char t[8];
        std::snprintf(t, sizeof t, "\\u%04x", c);
        out += t;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  }

 private:
  void field(const char* key, const std::string& json) {
    body_ += body_.size() > 1 ? "," : "";
    body_ += quote(key) + ":" + json;
  }
  std::string body_ = "{";
};

}  // namespace corvo
