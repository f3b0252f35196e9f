#pragma once
// The corvo subcommands: each file of app/corvo registers one with a static CommandRegistration.
#include <cstdio>

namespace corvo {

struct CorvoCommand {
  const char* name;
  const char* usage;  // one line: arguments after the name
  const char* summary;
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
  // What `corvo help NAME` and `corvo NAME --help` print below the usage line: what it does, its
  // options, an example. Lines end in '\n' except the last; nullptr shows the summary instead.
  const char* help = nullptr;
};

// Exit status of a subcommand given bad arguments or input.
constexpr int EXIT_BAD_INPUT = 2;

struct CommandRegistration {
  explicit CommandRegistration(const CorvoCommand& command);
};

// Prints "corvo NAME: message" on stderr and returns EXIT_BAD_INPUT.
int commandError(const char* name, const char* message);

}  // namespace corvo
