#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

// corvo bench visits the same number of nodes on every run (no weights or book in an empty folder):
// a change to move ordering or pruning shows here, the exact solver's own in the endgame count.
// Commits that change them say "bench: N" (and "endgame: M").
TEST(Bench, NodeCountIsPinned) {
  constexpr unsigned long long EXPECTED_NODES = 861731;
  constexpr unsigned long long EXPECTED_ENDGAME_NODES = 605685;
  TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  const std::string command =
      "cd '" + dir.string() + "' && '" + std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo' bench 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256];
  unsigned long long nodes = 0, endgameNodes = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    std::sscanf(line, "nodes %llu", &nodes);
    std::sscanf(line, "endgame nodes %llu", &endgameNodes);
  }
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(nodes, EXPECTED_NODES);
  EXPECT_EQ(endgameNodes, EXPECTED_ENDGAME_NODES);
}
