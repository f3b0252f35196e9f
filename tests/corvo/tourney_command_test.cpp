// corvo tourney and corvo tourney-openings: the openings file checked before any pair, and made from
// WTHOR games.
#include "tests/corvo/corvo_fixture.h"

namespace {
class TourneyCommand : public CorvoFolder {};
}  // namespace

// Without the openings file nothing is played: one refusal, no progress line before it, no output file.
TEST_F(TourneyCommand, MissingOpeningsRefusedBeforeAnyPair) {
  for (const char* jobs : {"1", "2"}) {
    const CorvoRun run = runCorvo(std::string("tourney --pairs 4 --level 1 --jobs ") + jobs);
    EXPECT_TRUE(refusedWith(run, "tourney", {"cannot open the openings file", "outBoards.txt"})) << jobs;
    EXPECT_EQ(read("tourney.txt"), "<missing>");
  }
}

// The openings of a WTHOR folder, 24 characters each, the same on every run; a tournament plays them.
TEST_F(TourneyCommand, OpeningsFromWthorGames) {
  const std::string wthor = std::string(CORVO_SOURCE_DIR) + "/tests/data/wthor";
  const CorvoRun made = runCorvo("tourney-openings '" + wthor + "' outBoards.txt --count 5 --min-games 1");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string openings = read("outBoards.txt");
  ASSERT_EQ(openings.size(), 5u * 24u);
  EXPECT_EQ(openings.substr(0, 2), "f5");
  ASSERT_EQ(runCorvo("tourney-openings '" + wthor + "' again.txt --count 5 --min-games 1").status, 0);
  EXPECT_EQ(read("again.txt"), openings);
  const CorvoRun played = runCorvo("tourney --pairs 2 --level 1 --endgame-depth 4 --jobs 1 --seed 3");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(read("tourney.txt").find("Game # 2 \n"), std::string::npos);
  EXPECT_TRUE(refusedWith(runCorvo("tourney-openings '" + wthor + "'"), "tourney-openings", {"OUT", "missing"}));
  EXPECT_TRUE(refusedWith(runCorvo("tourney-openings /nonexistent out.txt"), "tourney-openings", {"/nonexistent"}));
}
