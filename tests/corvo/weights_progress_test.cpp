// The weights loader's line of dots is for a person at a terminal: a pipe or a file never gets it, and
// neither does a command asked for JSON.
#include <string>

#include <gtest/gtest.h>

#include "tests/corvo/corvo_fixture.h"

namespace {
constexpr char DOTS[] = "....";

class WeightsProgress : public CorvoFolder {
 protected:
  void SetUp() override {
    CorvoFolder::SetUp();
    ASSERT_EQ(std::system(("cp '" + std::string(CORVO_SOURCE_DIR) + "/data/Pattern.cvw' .").c_str()), 0);
  }
};

TEST_F(WeightsProgress, NoDotsIntoAPipe) {
  for (const char* arguments : {"best --moves f5d6 --level 1", "best --moves f5d6 --level 1 --json"}) {
    const CorvoRun run = runCorvo(arguments);
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    EXPECT_EQ(run.err.find(DOTS), std::string::npos) << arguments << ": " << run.err;
  }
}

// Under a terminal (script(1) gives the command one) the dots come, except with --json.
TEST_F(WeightsProgress, DotsOnATerminalOnly) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) to make a terminal";
  const std::string corvo = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo";
  auto onTerminal = [&](const std::string& arguments) {
    const CorvoRun run = runCorvo("--version", "script -qec \"'" + corvo + "' " + arguments + "\" /dev/null; true ");
    return run.out;
  };
  // runCorvo's own corvo --version follows the terminal's output on the same pipe.
  EXPECT_NE(onTerminal("best --moves f5d6 --level 1").find(DOTS), std::string::npos);
  const std::string json = onTerminal("best --moves f5d6 --level 1 --json");
  EXPECT_NE(json.find("\"move\""), std::string::npos) << json;
  EXPECT_EQ(json.find(DOTS), std::string::npos) << json;
}
}  // namespace
