// Results on the standard output that cannot be written (a full disk, here /dev/full) fail the command
// with a line that says so, whatever the command had done; a command that failed keeps its own status.
// Messages on stderr that cannot be written are not the results.
#include <sys/wait.h>

#include <cstdlib>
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
  // The same commands with somewhere to write succeed, also when the start-up messages (on stderr)
  // cannot be written.
  EXPECT_EQ(runCorvo("solve " + problems + " >/dev/null").status, 0);
  EXPECT_EQ(runCorvo("--version >/dev/null").status, 0);
  const std::string corvo = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo";
  for (const std::string& arguments : {"solve " + problems, std::string("best --moves f5 --level 2")}) {
    const int status = std::system((corvo + " " + arguments + " >/dev/null 2>/dev/full").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments;
  }
}
}  // namespace
