// Results on the standard output that cannot be written (a full disk, here /dev/full) fail the command
// with a line that says so, whatever the command had done; a command that failed keeps its own status.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/corvo_run.h"

namespace {
TEST(StandardOutput, AnOutputThatCannotBeWrittenFailsTheCommand) {
  const std::string problems = "'" + std::string(CORVO_SOURCE_DIR) + "/tests/data/problems/fforum-1-19.obf'";
  struct Case {
    std::string arguments;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"solve " + problems, 2, "corvo solve: cannot write the standard output"},
      {"solve " + problems + " --jobs 2", 2, "corvo solve: cannot write the standard output"},
      {"best --moves f5 --level 2", 2, "corvo best: cannot write the standard output"},
      {"--version", 2, "corvo: cannot write the standard output"},
      {"help solve", 2, "corvo: cannot write the standard output"},
      {"solve missing.obf", 2, "corvo solve: "},  // its own failure first
  };
  for (const Case& c : cases) {
    const CorvoRun run = runCorvo(c.arguments + " >/dev/full");
    EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << ": " << run.err;
  }
  // The same commands with somewhere to write succeed.
  EXPECT_EQ(runCorvo("solve " + problems + " >/dev/null").status, 0);
  EXPECT_EQ(runCorvo("--version >/dev/null").status, 0);
}
}  // namespace
