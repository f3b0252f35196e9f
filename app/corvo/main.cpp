// corvo: the engine's command line. Subcommands live one per file and register themselves.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/corvo/command.h"
#include "app/corvo/printable_text.h"
#include "engine/eval/weights_archive.h"

namespace corvo {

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
  std::fputs("\n  corvo help COMMAND (or corvo COMMAND --help) describes one command.\n"
             "  --help       this text\n  --version    the program's version\n",
             out);
}

const CorvoCommand* findCommand(const char* name) {
  for (int i = 0; i < commandCount; ++i)
    if (!std::strcmp(commandTable()[i].name, name)) return &commandTable()[i];
  return nullptr;
}

void printCommandHelp(const CorvoCommand& c) {
  std::printf("Usage: corvo %s %s\n%s\n", c.name, c.usage, c.summary);
  if (c.help) std::printf("\n%s\n", c.help);
}

// Text for a man page: lines run together as a paragraph, but an example or an indented line starts
// a line of its own; a backslash, or a dot or quote starting a line, would be read as markup.
void putRoff(const char* text) {
  bool lineStart = true;
  for (const char* p = text; *p; ++p) {
    if (lineStart && (!std::strncmp(p, "Example", 7) || !std::strncmp(p, "  ", 2))) std::fputs(".br\n", stdout);
    if (lineStart && (*p == '.' || *p == '\'')) std::fputs("\\&", stdout);
    if (*p == '\\') std::fputs("\\e", stdout);
    else std::putchar(*p);
    lineStart = *p == '\n';
  }
}

// The COMMANDS section of corvo(6), made from the registrations at build time.
void printRoffCommands() {
  for (int i = 0; i < commandCount; ++i) {
    const CorvoCommand& c = commandTable()[i];
    std::fputs(".TP\n.B corvo ", stdout);
    putRoff(c.name);
    if (c.usage[0]) {
      std::putchar(' ');
      putRoff(c.usage);
    }
    std::putchar('\n');
    putRoff(c.help ? c.help : c.summary);
    std::putchar('\n');
  }
}

int help(int argc, char** argv) {
  if (argc < 3) {
    printHelp(stdout);
    return 0;
  }
  if (!std::strcmp(argv[2], "--roff")) {
    printRoffCommands();
    return 0;
  }
  const CorvoCommand* c = findCommand(argv[2]);
  if (!c) {
    std::fprintf(stderr, "corvo help: COMMAND: '%s' is not a command (corvo --help lists them)\n",
                 printableText(argv[2]).c_str());
    return EXIT_BAD_INPUT;
  }
  printCommandHelp(*c);
  return 0;
}
}  // namespace

CommandRegistration::CommandRegistration(const CorvoCommand& command) {
  if (commandCount < MAX_COMMANDS) commandTable()[commandCount++] = command;
}

int commandError(const char* name, const char* message) {
  std::fprintf(stderr, "corvo %s: %s\n", name, message);
  return EXIT_BAD_INPUT;
}

namespace {
int runCommandLine(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    printHelp(stdout);
    return argc < 2 ? EXIT_BAD_INPUT : 0;
  }
  if (!std::strcmp(argv[1], "help")) return help(argc, argv);
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("corvo (Corvalith 3 Othello) %s\n", CORVO_VERSION);
    return 0;
  }
  if (const CorvoCommand* c = findCommand(argv[1])) {
    // No subcommand takes "--help" as a value, so it asks for help wherever it stands.
    for (int i = 2; i < argc; ++i) {
      if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
        printCommandHelp(*c);
        return 0;
      }
      // JSON is for scripts, which read standard error too: no loading dots there.
      if (!std::strcmp(argv[i], "--json")) setWeightsProgressShown(false);
    }
    return c->run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "corvo: unknown command '%s' (corvo --help lists them)\n", printableText(argv[1]).c_str());
  return EXIT_BAD_INPUT;
}
}  // namespace

}  // namespace corvo

using namespace corvo;

int main(int argc, char** argv) {
  // Past a file size limit a write should fail and be reported, not kill the process half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  const int status = runCommandLine(argc, argv);
  // Results that never reached the standard output (a full disk, a closed pipe) are no success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const CorvoCommand* c = argc >= 2 ? findCommand(argv[1]) : nullptr;
    std::fprintf(stderr, "corvo%s%s: cannot write the standard output\n", c ? " " : "", c ? c->name : "");
    return status != 0 ? status : EXIT_BAD_INPUT;
  }
  return status;
}
