// corvo weights pack/unpack: a round trip restores the weights file; bad input exits with status 2 and
// leaves no output, or the previous output, behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/eval/stage_weights.h"
#include "tests/engine_archive/archive_test_data.h"

using namespace corvo;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the built corvo program through the shell and judges it by its exit status and the files it
// leaves. A test writes its inputs with write, passes their quoted paths from at to corvo, then
// looks at the results with read, exists or fileCount. All files live in one scratch folder named
// after the process id, so tests in the same process reuse the name. The exact file counts
// therefore rely on TearDown emptying it between tests.
class WeightsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    corvo_ = fs::path(CORVO_BINARY_DIR) / "app" / "corvo" / "corvo";
    if (!fs::exists(corvo_)) GTEST_SKIP() << "corvo is not built";
    folder_ = fs::temp_directory_path() / ("corvo-weights-command-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, where folder_ was never set.
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  // Single quotes make the shell pass spaces and dollar signs through unchanged; the path itself
  // must hold no single quote.
  static std::string quoted(const std::string& path) {
    std::string q(1, '\'');
    q.append(path).push_back('\'');
    return q;
  }
  int corvo(const std::string& arguments) {
    std::string line = quoted(corvo_.string());
    line.append(" weights ").append(arguments).append(" >/dev/null 2>&1");
    const int status = std::system(line.c_str());
    // An abnormal end gives −1, which matches neither the 0 nor the 2 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string at(const char* name) const { return quoted((folder_ / name).string()); }
  void write(const char* name, const Bytes& bytes) const {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // corvo opens it.
    std::ofstream(folder_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
  }
  Bytes read(const char* name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const char* name) const { return fs::exists(folder_ / name); }
  // Nothing but the named files: no temporaries left beside the outputs.
  std::size_t fileCount() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }
  fs::path corvo_, folder_;
};

// Pack then unpack gives the weights file back byte for byte.
TEST_F(WeightsCommand, PackThenUnpackRestoresTheWeights) {
  const Bytes weights = archive_test::weightsLike(31);
  write("in.dat", weights);
  ASSERT_EQ(corvo("pack " + at("in.dat") + " " + at("Pattern.cvw")), 0);
  ASSERT_EQ(corvo("unpack " + at("Pattern.cvw") + " " + at("out.dat")), 0);
  EXPECT_TRUE(read("out.dat") == weights);
  // The three are in.dat, Pattern.cvw and out.dat.
  EXPECT_EQ(fileCount(), 3u);
}

// Wrong sizes, missing files, non-archives and bad usage exit with 2 and write nothing.
TEST_F(WeightsCommand, BadInputExitsWith2AndWritesNothing) {
  write("short.dat", Bytes(WEIGHTS_FILE_BYTES - 1, 128));
  write("long.dat", Bytes(WEIGHTS_FILE_BYTES + 1, 128));
  write("junk.cvw", archive_test::randomBytes(5000, 32));
  // The name length 13 is the twelve letters of the name plus the zero pushed after them; 0x10,
  // 0x27 is 0x2710 with the low byte first.
  Bytes cut = Bytes{1, 0, 13, 0, 0x10, 0x27, 0, 0};  // promises 10000 bytes of data
  for (char c : std::string("newcoeff.dat")) cut.push_back(static_cast<std::uint8_t>(c));
  cut.push_back(0);
  // Only 100 of the promised 10000 bytes follow, so the header is well formed but the data ends
  // early.
  cut.resize(cut.size() + 100, 7);
  write("cut.cvw", cut);
  const std::string cases[] = {
      "pack " + at("short.dat") + " " + at("x.cvw"),
      "pack " + at("long.dat") + " " + at("x.cvw"),
      "pack " + at("missing.dat") + " " + at("x.cvw"),
      "unpack " + at("junk.cvw") + " " + at("x.cvw"),
      "unpack " + at("cut.cvw") + " " + at("x.cvw"),
      "unpack " + at("missing.cvw") + " " + at("x.cvw"),
      "unpack " + at("short.dat") + " " + at("x.cvw"),
      "pack " + at("short.dat"),
      "squash " + at("short.dat") + " " + at("x.cvw"),
  };
  for (const std::string& c : cases) {
    EXPECT_EQ(corvo(c), 2) << c;
    EXPECT_FALSE(exists("x.cvw")) << c;
  }
  // Just the four inputs written above remain, which also catches leftovers under names other than
  // x.cvw.
  EXPECT_EQ(fileCount(), 4u);
}

// A failed run leaves an existing output as it was.
TEST_F(WeightsCommand, FailureKeepsThePreviousOutput) {
  const Bytes previous = {1, 2, 3};
  write("out.dat", previous);
  write("junk.cvw", archive_test::randomBytes(100, 33));
  EXPECT_EQ(corvo("unpack " + at("junk.cvw") + " " + at("out.dat")), 2);
  // The status alone would not reveal an output emptied before decoding failed.
  EXPECT_EQ(read("out.dat"), previous);
}

}  // namespace
