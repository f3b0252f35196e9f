// corvo match with the two sides on different threads at a fixed time per move: every game is played
// and counted.
#include "tests/corvo/corvo_fixture.h"

namespace {
class MatchThreads : public CorvoFolder {};

TEST_F(MatchThreads, SidesOnTheirOwnThreadsPlayEveryGame) {
  write("openings.txt", "f5f6e6f4g5e7f7c5\nf5d6c5f4e3c6d3f6\n");
  const CorvoRun run = runCorvo(
      "match neutral neutral --openings openings.txt --level 18 --move-time 5 --threads 3 --threads-b 1 --workers 1");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("2 openings: 4 games"), std::string::npos) << run.out;
}
}  // namespace
