// corvo: the engine's command line. Subcommands live one per file and register themselves.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/corvo/command.h"
#include "app/corvo/printable_text.h"

namespace {
constexpr int MAX_COMMANDS = 64;
CorvoCommand* commandTable() {
  static CorvoCommand table[MAX_COMMANDS];
  return table;
}
int commandCount = 0;

void printHelp(FILE* out) {
  std::fputs("Usage: corvo COMMAND [ARGS]\n"
             "The Corvalith 3 Othello engine's command line.\n\n"
             "Commands:\n",
             out);
  for (int i = 0; i < commandCount; ++i) {
    const CorvoCommand& c = commandTable()[i];
    std::fprintf(out, "  %s %s\n      %s\n", c.name, c.usage, c.summary);
  }
  std::fputs("\n  --help       this text\n  --version    the program's version\n", out);
}
}  // namespace

CommandRegistration::CommandRegistration(const CorvoCommand& command) {
  if (commandCount < MAX_COMMANDS) commandTable()[commandCount++] = command;
}

int commandError(const char* name, const char* message) {
  std::fprintf(stderr, "corvo %s: %s\n", name, message);
  return EXIT_BAD_INPUT;
}

int main(int argc, char** argv) {
  // Past a file size limit a write should fail and be reported, not kill the process half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
    printHelp(stdout);
    return argc < 2 ? EXIT_BAD_INPUT : 0;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("corvo (Corvalith 3 Othello) %s\n", CORVO_VERSION);
    return 0;
  }
  for (int i = 0; i < commandCount; ++i) {
    if (!std::strcmp(commandTable()[i].name, argv[1])) return commandTable()[i].run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "corvo: unknown command '%s' (corvo --help lists them)\n", printableText(argv[1]).c_str());
  return EXIT_BAD_INPUT;
}
