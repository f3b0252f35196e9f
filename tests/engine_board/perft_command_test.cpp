// corvo perft: the report lines, the position option and the refusal of bad arguments.
#include <gtest/gtest.h>

#include "tests/support/corvo_run.h"

#include <cstdio>
#include <string>

// Depths 1…DEPTH, one line each, then the total; the default depth is 7.
TEST(PerftCommand, PrintsOneLinePerDepth) {
  CorvoRun run = runCorvo("perft 3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find("Total:")),
            "(1) Num Leaf Nodes: 4\n(2) Num Leaf Nodes: 12\n(3) Num Leaf Nodes: 56\n");
  EXPECT_NE(run.out.find("Total: 72 leaves in "), std::string::npos) << run.out;
  run = runCorvo("perft");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("(7) Num Leaf Nodes: 55092\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("(8)"), std::string::npos);
}

// --position takes the o-x text with its side to move.
TEST(PerftCommand, CountsFromAGivenPosition) {
  // WHITE to move on the start squares: WHITE's four moves.
  const std::string start = "---------------------------OX------XO---------------------------";
  CorvoRun run = runCorvo("perft 1 --position '" + start + " O'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find("Total:")), "(1) Num Leaf Nodes: 4\n");
  // BLACK to move with no move while WHITE has three: the pass takes a ply.
  std::string passing(64, '-');
  for (const char* s : {"a1", "a3", "a5"}) passing[static_cast<std::size_t>((s[0] - 'a') + 8 * (s[1] - '1'))] = 'O';
  for (const char* s : {"b1", "b3", "b5"}) passing[static_cast<std::size_t>((s[0] - 'a') + 8 * (s[1] - '1'))] = 'X';
  run = runCorvo("perft 2 --position " + passing);
  EXPECT_EQ(run.out.substr(0, run.out.find("Total:")), "(1) Num Leaf Nodes: 1\n(2) Num Leaf Nodes: 3\n");
}

// Bad depths, positions and options get one line on stderr and status 2.
TEST(PerftCommand, RefusesBadArguments) {
  for (const char* arguments : {"perft 0", "perft 15", "perft 7x", "perft -3", "perft 3 4", "perft --position",
                                "perft --position XO", "perft --depth 3", "perft 99999999999999999999"}) {
    const CorvoRun run = runCorvo(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_TRUE(run.out.empty()) << arguments;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << arguments << ": " << run.err;
  }
}
