// Every corvo subcommand describes itself: corvo help NAME and corvo NAME --help.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/corvo_run.h"

namespace {
// The subcommands as corvo --help lists them: "  NAME USAGE" lines.
std::vector<std::string> listedCommands() {
  const CorvoRun run = runCorvo("--help");
  // A function that returns a value cannot use ASSERT, so a failed run is recorded and the list
  // simply comes out short or empty.
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> names;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    // The length check comes first because line[2] is read. The cast is needed because islower is
    // undefined for negative values.
    if (line.size() < 3 || line.compare(0, 2, "  ") || !std::islower(static_cast<unsigned char>(line[2]))) continue;
    // In "  best --level N" the next blank is at 6, so 6 - 2 = 4 characters give "best". Without a
    // blank the count is huge and the rest of the line is taken.
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    if (name != "corvo") names.push_back(name);
  }
  return names;
}

TEST(CorvoHelp, EveryCommandDescribesItself) {
  const std::vector<std::string> names = listedCommands();
  // Without these known names an empty list would pass, since the loop below would have nothing to
  // check.
  for (const char* expected : {"analyze", "nboard", "best", "solve", "eval"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const std::string& name : names) {
    const CorvoRun help = runCorvo("help " + name);
    EXPECT_EQ(help.status, 0) << name;
    // rfind with position 0 matches only at the very start of the output.
    EXPECT_EQ(help.out.rfind("Usage: corvo " + name, 0), 0u) << name << ": " << help.out;
    const CorvoRun option = runCorvo(name + " --help");
    EXPECT_EQ(option.status, 0) << name;
    EXPECT_EQ(option.out, help.out) << name;
  }
}

TEST(CorvoHelp, UnknownCommand) {
  const CorvoRun run = runCorvo("help frobnicate");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("corvo help: COMMAND: 'frobnicate' is not a command", 0), 0u) << run.err;
}

// The manual's command section is made from the same registrations.
TEST(CorvoHelp, ManualSectionNamesEveryCommand) {
  const CorvoRun run = runCorvo("help --roff");
  EXPECT_EQ(run.status, 0);
  for (const std::string& name : listedCommands())
    EXPECT_NE(run.out.find(".B corvo " + name), std::string::npos) << name;
}
}  // namespace
