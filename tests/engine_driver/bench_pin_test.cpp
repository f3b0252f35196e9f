#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/board/kernel_set.h"
#include "tests/support/temp_folder.h"

using namespace corvo;

// corvo bench visits the same number of nodes on every run (no weights or book in an empty folder):
// a change to move ordering or pruning shows here, the exact solver's own in the endgame count.
// Commits that change them say "bench: N" (and "endgame: M"). Each copy of the engine per instruction
// set the processor runs (CORVO_KERNELS) visits the same nodes as the plain one.
TEST(Bench, NodeCountIsPinned) {
  constexpr unsigned long long EXPECTED_NODES = 861731;
  constexpr unsigned long long EXPECTED_ENDGAME_NODES = 605685;
  TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  for (KernelSet set : {KernelSet::PLAIN, KernelSet::AVX2, KernelSet::AVX512}) {
    if (!kernelsAvailable(set)) continue;
    const std::string name = kernelSetName(set);
    const std::string command = "cd '" + dir.string() + "' && CORVO_KERNELS=" + (set == KernelSet::PLAIN ? "plain" : name) +
                                " '" + std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo' bench 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    char kernels[32] = "";
    unsigned long long nodes = 0, endgameNodes = 0;
    while (std::fgets(line, sizeof line, pipe)) {
      std::sscanf(line, "nodes %llu", &nodes);
      std::sscanf(line, "endgame nodes %llu", &endgameNodes);
      std::sscanf(line, "kernels %31s", kernels);
    }
    EXPECT_EQ(pclose(pipe), 0) << name;
    EXPECT_EQ(kernels, name);
    EXPECT_EQ(nodes, EXPECTED_NODES) << name;
    EXPECT_EQ(endgameNodes, EXPECTED_ENDGAME_NODES) << name;
  }
}
