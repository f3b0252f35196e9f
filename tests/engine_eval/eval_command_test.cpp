#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/corvo_run.h"

#include "engine/eval/weights_archive.h"
#include "tests/engine_eval/eval_fixture.h"

using namespace corvo;

namespace {
void writeFile(const char* name, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}
}  // namespace

// corvo eval scores the start position with the archive it is given, in units and in discs.
TEST(EvalCommand, ScoresWithTheGivenArchive) {
  ScratchDirectory scratch;
  std::vector<std::uint8_t> archive;
  ASSERT_EQ(encodeWeightsArchive(uniformWeights(128, 2.0f, 0.0f).data(), WEIGHTS_FILE_BYTES, archive), 1);
  writeFile("given.cvw", archive);
  // Parity 2.0 with BLACK to move on 4 discs: S1 = 2816 + 32, score (2856 / 16) + 256 − 432 = 2.
  const CorvoRun run = runCorvo("eval --weights given.cvw");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Score: 2 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Evaluation: 0.62\n"), std::string::npos) << run.out;
  // The same discs with WHITE to move: the parity factor turns, −2.
  const CorvoRun white =
      runCorvo("eval --weights given.cvw --position '---------------------------OX------XO--------------------------- O'");
  EXPECT_EQ(white.status, 0);
  EXPECT_NE(white.out.find("Score: -2 "), std::string::npos) << white.out;
}

// Without --weights it reads "Pattern.cvw" from the working directory, and plays on zero weights
// (every byte −128) when there is none.
TEST(EvalCommand, DefaultArchiveFromWorkingDirectory) {
  ScratchDirectory scratch;
  CorvoRun run = runCorvo("eval");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Pattern.cvw not found"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Evaluation: -135.00\n"), std::string::npos) << run.out;
  std::vector<std::uint8_t> archive;
  ASSERT_EQ(encodeWeightsArchive(uniformWeights(128).data(), WEIGHTS_FILE_BYTES, archive), 1);
  writeFile("Pattern.cvw", archive);
  run = runCorvo("eval --brain 0");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Evaluation: 0.00\n"), std::string::npos) << run.out;
}

// Bad arguments and unusable weight files are refused with status 2.
TEST(EvalCommand, BadInput) {
  ScratchDirectory scratch;
  writeFile("raw.dat", uniformWeights(128));
  for (const char* arguments : {"eval --brain 3", "eval --brain", "eval --brain 11", "eval --depth 3",
                                "eval --weights missing.cvw", "eval --weights raw.dat",
                                "eval --position XO"}) {
    EXPECT_EQ(runCorvo(arguments).status, 2) << arguments;
  }
}
