// corvo perft: the report lines, the position option and the refusal of bad arguments.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {
struct CorvoRun {
  int status;
  std::string out;
  std::string err;
};

CorvoRun corvo(const std::string& arguments) {
  const std::string errFile = std::string(CORVO_BINARY_DIR) + "/perft_command_test.err";
  const std::string command = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo " + arguments + " 2>" + errFile;
  CorvoRun run{-1, {}, {}};
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (std::FILE* f = std::fopen(errFile.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, f)) run.err += buffer;
    std::fclose(f);
  }
  return run;
}
}  // namespace

// Depths 1…DEPTH, one line each, then the total; the default depth is 7.
TEST(PerftCommand, PrintsOneLinePerDepth) {
  CorvoRun run = corvo("perft 3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find("Total:")),
            "(1) Num Leaf Nodes: 4\n(2) Num Leaf Nodes: 12\n(3) Num Leaf Nodes: 56\n");
  EXPECT_NE(run.out.find("Total: 72 leaves in "), std::string::npos) << run.out;
  run = corvo("perft");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("(7) Num Leaf Nodes: 55092\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("(8)"), std::string::npos);
}

// --position takes the o-x text with its side to move.
TEST(PerftCommand, CountsFromAGivenPosition) {
  // WHITE to move on the start squares: WHITE's four moves.
  const std::string start = "---------------------------OX------XO---------------------------";
  CorvoRun run = corvo("perft 1 --position '" + start + " O'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find("Total:")), "(1) Num Leaf Nodes: 4\n");
  // BLACK to move with no move while WHITE has three: the pass takes a ply.
  std::string passing(64, '-');
  for (const char* s : {"a1", "a3", "a5"}) passing[static_cast<std::size_t>((s[0] - 'a') + 8 * (s[1] - '1'))] = 'O';
  for (const char* s : {"b1", "b3", "b5"}) passing[static_cast<std::size_t>((s[0] - 'a') + 8 * (s[1] - '1'))] = 'X';
  run = corvo("perft 2 --position " + passing);
  EXPECT_EQ(run.out.substr(0, run.out.find("Total:")), "(1) Num Leaf Nodes: 1\n(2) Num Leaf Nodes: 3\n");
}

// Bad depths, positions and options get one line on stderr and status 2.
TEST(PerftCommand, RefusesBadArguments) {
  for (const char* arguments : {"perft 0", "perft 15", "perft 7x", "perft -3", "perft 3 4", "perft --position",
                                "perft --position XO", "perft --depth 3", "perft 99999999999999999999"}) {
    const CorvoRun run = corvo(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_TRUE(run.out.empty()) << arguments;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << arguments << ": " << run.err;
  }
}
