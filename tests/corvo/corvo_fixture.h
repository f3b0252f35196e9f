#pragma once
// A fresh working folder per test, and files written into it, for the tests that run corvo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/corvo_run.h"

class CorvoFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    std::string pattern = std::string(CORVO_BINARY_DIR) + "/corvo-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    std::system(("rm -rf '" + folder_ + "'").c_str());
  }

  static void write(const char* name, const std::string& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static void write(const char* name, const std::vector<std::uint8_t>& bytes) {
    write(name, std::string(bytes.begin(), bytes.end()));
  }
  // The whole file, or "<missing>".
  static std::string read(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return "<missing>";
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
  }

 private:
  std::string previous_;
  std::string folder_;
};

// A refusal: status 2, nothing on stdout, one line on stderr that names the subcommand and holds every
// one of the given parts (the argument, what is wrong).
inline ::testing::AssertionResult refusedWith(const CorvoRun& run, const std::string& subcommand,
                                              const std::vector<std::string>& parts) {
  if (run.status != 2) return ::testing::AssertionFailure() << "status " << run.status << ", stderr: " << run.err;
  if (!run.out.empty()) return ::testing::AssertionFailure() << "stdout: " << run.out;
  if (run.err.rfind("corvo " + subcommand + ": ", 0) != 0 || run.err.find('\n') != run.err.size() - 1)
    return ::testing::AssertionFailure() << "stderr: " << run.err;
  for (const std::string& part : parts)
    if (run.err.find(part) == std::string::npos)
      return ::testing::AssertionFailure() << "no '" << part << "' in: " << run.err;
  return ::testing::AssertionSuccess();
}
