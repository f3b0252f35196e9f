/*
 * Keeps the thread choice in one file-local variable and hands the engine the number it stands
 * for. Start-up goes through readThreadsSetting, a later choice through chooseThreadsSetting; both
 * settle the variable first, turn it into a count with threadsOf and pass that to
 * setGameSearchThreads. Only the choice writes the file, so a bad line stays there until the user
 * picks a value.
 */
#include "ui/threads_setting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control/game_search.h"
#include "platform/atomic_file.h"
#include "platform/status_channel.h"
#include "platform/worker_pool.h"

namespace corvo {

namespace {
int setting = ALL_CORES;

// "all" or a count in range, surrounding blanks allowed; -1 for anything else.
int parseSetting(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  std::string word(line);
  while (!word.empty() && (word.back() == '\n' || word.back() == '\r' || word.back() == ' ' || word.back() == '\t'))
    word.pop_back();
  if (word == "all") return ALL_CORES;
  // At most three digits get as far as atoi, so it cannot overflow: "300" is converted and then
  // fails the range test, while "1000", "-4" and "8 x" are refused here.
  if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int n = std::atoi(word.c_str());
  return n >= 1 && n <= MAX_CHOSEN_THREADS ? n : -1;
}
}  // namespace

int threadsSetting() { return setting; }

int threadsOf(int s) { return s == ALL_CORES ? availableCores() : s; }

const char* allCoresText() {
  // Built at the first call and kept, so the returned pointer outlives the call.
  static const std::string text = "All Cores (" + std::to_string(availableCores()) + ")";
  return text.c_str();
}

void readThreadsSetting(const char* path) {
  setting = ALL_CORES;
  if (std::FILE* f = std::fopen(path, "r")) {
    char line[32] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    const int s = read ? parseSetting(line) : -1;
    if (s < 0) std::fprintf(stderr, "%s: not \"all\" or a number of threads from 1 to %d; every core is used\n", path,
                            MAX_CHOSEN_THREADS);
    else setting = s;
  }
  setGameSearchThreads(threadsOf(setting));
}

int chooseThreadsSetting(int s, const char* path) {
  // Anything out of range falls back to every core, so 300 is stored and written as "all".
  setting = s >= 1 && s <= MAX_CHOSEN_THREADS ? s : ALL_CORES;
  setGameSearchThreads(threadsOf(setting));
  const std::string line = (setting == ALL_CORES ? std::string("all") : std::to_string(setting)) + "\n";
  if (writeFileAtomically(path, line.data(), line.size())) return 1;
  char text[320];
  std::snprintf(text, sizeof text, "Cannot write %s: the thread count is used but not saved.", path);
  writeStatus(text, 0);
  std::fprintf(stderr, "%s\n", text);
  return 0;
}

}  // namespace corvo
