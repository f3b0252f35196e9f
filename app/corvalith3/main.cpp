// corvalith3: the desktop window. It runs in the user's own working folder, where it reads and writes
// its data files; the folder is seeded from the installed data on first start.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/qt/qt_window_system.h"
#include "ui/main_window.h"
#include "ui/working_folder.h"

namespace corvo {

namespace {
std::string programPath(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return argv0 ? argv0 : "";
}

// A saved game named relative to where the program was started must still be found after the
// change into the working folder.
std::string absoluteArgument(const char* argument) {
  std::string text = argument;
  bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  if (quoted) text = text.substr(1, text.size() - 2);
  if (text.empty()) return "";
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(text, error);
  return error ? text : full.string();
}
constexpr char USAGE[] =
    "Usage: corvalith3 [GAME.cv3]\n"
    "Corvalith 3 Othello: play and analyse Othello against a strong engine, in a window.\n"
    "A saved game given is loaded at start-up. The window keeps its settings, book and weights in\n"
    "$XDG_DATA_HOME/corvalith3 (~/.local/share/corvalith3), filled from the installed data on\n"
    "the first start. The engine on the command line is corvo (corvo --help).\n\n"
    "  --help       this text\n"
    "  --version    the program's version\n";

// Answered before the window system starts, so that they work without a display.
bool answeredAtOnce(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(USAGE, stdout);
      return true;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("corvalith3 (Corvalith 3 Othello) %s\n", CORVO_VERSION);
      return true;
    }
  }
  return false;
}
}  // namespace

}  // namespace corvo

using namespace corvo;

int main(int argc, char** argv) {
  if (answeredAtOnce(argc, argv)) return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  std::string savedGame = argc > 1 ? absoluteArgument(argv[1]) : "";
  std::string folder = userWorkingFolder();
  if (folder.empty() || seedWorkingFolder(folder, dataFolderCandidates(programPath(argv[0]))) < 0 ||
      chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "corvalith3: cannot use the working folder %s; using the current folder\n", folder.c_str());
  }
  if (!useQtWindowSystem(argc, argv, CLIENT_WIDTH, CLIENT_HEIGHT)) return 0;
  StartOptions options;
  std::string commandLine = savedGame.empty() ? "" : "\"" + savedGame + "\"";
  options.commandLine = commandLine.c_str();
  int code = runCorvalith(options);
  shutDownQtWindowSystem();
  return code;
}
