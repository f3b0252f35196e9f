// The archive container, the whole five-stage member both ways, and loading the weights from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/eval/archive_container.h"
#include "engine/eval/archive_member.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "platform/message_report.h"
#include "tests/engine_archive/archive_test_data.h"

using namespace corvo;

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes member(const Bytes& plain) {
  Bytes data;
  EXPECT_EQ(encodeArchiveMember(plain.data(), static_cast<int>(plain.size()), data), 1);
  return data;
}

// Runs the container walk over bytes in memory.
struct Found {
  int result;
  Bytes data;
};
Found find(const Bytes& archive, const char* name = WEIGHTS_MEMBER_NAME, int capacity = WEIGHTS_BUFFER_BYTES) {
  auto work = std::make_unique<ArchiveWork>();
  Bytes destination(static_cast<std::size_t>(capacity), 0xCC);
  ArchiveSource source;
  source.bytes = archive.data();
  source.size = archive.size();
  int length = -1;
  const int result = findArchiveMember(source, name, *work, destination.data(), capacity, &length, nullptr);
  if (result == ARCHIVE_FOUND) destination.resize(static_cast<std::size_t>(length));
  return {result, result == ARCHIVE_FOUND ? destination : Bytes{}};
}

Bytes archiveOf(std::initializer_list<std::pair<const char*, Bytes>> members) {
  Bytes archive;
  for (const auto& [name, data] : members)
    EXPECT_EQ(appendArchiveMember(archive, name, data.data(), static_cast<int>(data.size())), 1);
  return archive;
}

// A scratch folder that is the working directory while the test runs.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() /
              ("corvo-archive-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
    setMessageBoxSink(nullptr);
  }
  static void writeFile(const char* name, const Bytes& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  fs::path previous_, folder_;
};

// One weights file and its archive, coded once for all the tests that need them.
const Bytes& sampleWeights() {
  static const Bytes weights = archive_test::weightsLike(11);
  return weights;
}
const Bytes& sampleArchive() {
  static const Bytes archive = [] {
    std::vector<std::uint8_t> a;
    encodeWeightsArchive(sampleWeights().data(), sampleWeights().size(), a);
    return a;
  }();
  return archive;
}

std::string boxText, boxCaption;
int boxCount = 0;
void recordBox(const char* text, const char* caption) {
  boxText = text;
  boxCaption = caption;
  ++boxCount;
}

// Writer then reader give back every kind of input byte for byte, the full weights layout included.
TEST(WeightsArchiveMember, RoundTripsThroughAllFiveStages) {
  const std::vector<Bytes> inputs = {
      {},
      {42},
      Bytes(ARCHIVE_BUFFER_SIZE, 0),  // all equal, as large as the reader takes
      Bytes(WEIGHTS_FILE_BYTES, 128),
      sampleWeights(),
      archive_test::randomBytes(100000, 12),
      archive_test::runs(200000, 13),
  };
  for (const Bytes& in : inputs) {
    const Found f = find(archiveOf({{WEIGHTS_MEMBER_NAME, member(in)}}));
    ASSERT_EQ(f.result, ARCHIVE_FOUND) << in.size();
    EXPECT_TRUE(f.data == in) << in.size();
  }
}

// The writer refuses what the reader could not decode into its buffers.
TEST(WeightsArchiveMember, WriterRefusesWhatTheReaderCannotHold) {
  Bytes data = {1};
  const Bytes tooLong(ARCHIVE_BUFFER_SIZE + 1, 0);
  EXPECT_EQ(encodeArchiveMember(tooLong.data(), static_cast<int>(tooLong.size()), data), 0);
  EXPECT_TRUE(data.empty());
  // Triples grow by a third in the first run-length stage: beyond the buffer.
  Bytes triples;
  for (int i = 0; triples.size() < 800000; ++i) triples.insert(triples.end(), 3, static_cast<std::uint8_t>(i * 7));
  EXPECT_EQ(encodeArchiveMember(triples.data(), static_cast<int>(triples.size()), data), 0);
  // Random bytes do not compress: the member would exceed the largest data length a header allows.
  const Bytes noise = archive_test::randomBytes(ARCHIVE_MAX_DATA + 5000, 14);
  EXPECT_EQ(encodeArchiveMember(noise.data(), static_cast<int>(noise.size()), data), 0);
  std::vector<std::uint8_t> archive;
  EXPECT_EQ(encodeWeightsArchive(noise.data(), noise.size(), archive), 0);
  EXPECT_TRUE(archive.empty());
  EXPECT_EQ(appendArchiveMember(archive, std::string(512, 'n').c_str(), nullptr, 0), 0);
  EXPECT_EQ(appendArchiveMember(archive, "x", noise.data(), ARCHIVE_MAX_DATA + 1), 0);
}

// Members are found by name ignoring case; members without data are skipped.
TEST(WeightsArchiveContainer, FindsTheWeightsMemberByName) {
  const Bytes weights = {1, 2, 3, 4, 5};
  const Bytes other = {9, 9};
  EXPECT_EQ(find(archiveOf({{"NEWCOEFF.DAT", member(weights)}})).data, weights);
  EXPECT_EQ(find(archiveOf({{"other.dat", member(other)}, {"NewCoeff.Dat", member(weights)}})).data, weights);
  // An empty member of the right name is passed over for a later one.
  EXPECT_EQ(find(archiveOf({{WEIGHTS_MEMBER_NAME, {}}, {WEIGHTS_MEMBER_NAME, member(weights)}})).data, weights);
  EXPECT_EQ(find(archiveOf({{WEIGHTS_MEMBER_NAME, {}}})).result, ARCHIVE_NO_MEMBER);
  EXPECT_EQ(find(archiveOf({{"newcoeff.da", member(weights)}, {"newcoeff.dat2", member(weights)}})).result,
            ARCHIVE_NO_MEMBER);
  // The name counts up to its first zero.
  Bytes archive = archiveOf({{"newcoeff.dat", member(weights)}});
  Bytes padded = {1, 0, 16, 0, 0, 0, 0, 0};
  const Bytes data = member(weights);
  padded[4] = static_cast<std::uint8_t>(data.size());
  for (char c : std::string("newcoeff.dat\0xyz", 16)) padded.push_back(static_cast<std::uint8_t>(c));
  padded.insert(padded.end(), data.begin(), data.end());
  EXPECT_EQ(find(padded).data, weights);
  // A name stored without its zero still ends at its length.
  Bytes bare = {1, 0, 12, 0, static_cast<std::uint8_t>(data.size()), 0, 0, 0};
  for (char c : std::string("newcoeff.dat")) bare.push_back(static_cast<std::uint8_t>(c));
  bare.insert(bare.end(), data.begin(), data.end());
  EXPECT_EQ(find(bare).data, weights);
}

// The first header is checked (kind 1…4, name ≤ 512, data ≤ 900001, no negative length);
// a later header that breaks the limits ends the walk like the end of the file.
TEST(WeightsArchiveContainer, HoldsHeadersToTheirLimits) {
  const Bytes weights = {7, 7, 7};
  const Bytes good = archiveOf({{WEIGHTS_MEMBER_NAME, member(weights)}});
  struct Case {
    std::size_t at;
    std::vector<std::uint8_t> bytes;
    int result;
  } cases[] = {
      {0, {0}, ARCHIVE_INVALID},
      {0, {5}, ARCHIVE_INVALID},
      {0, {4}, ARCHIVE_FOUND},
      {1, {0xFF}, ARCHIVE_FOUND},                    // the second byte is not read
      {2, {0x01, 0x02}, ARCHIVE_INVALID},            // name length 513
      {2, {0xFF, 0xFF}, ARCHIVE_INVALID},            // name length −1
      {4, {0xA2, 0xBB, 0x0D, 0x00}, ARCHIVE_INVALID},  // data length 900002
      {4, {0xFF, 0xFF, 0xFF, 0xFF}, ARCHIVE_INVALID},  // data length −1
  };
  for (const Case& c : cases) {
    Bytes a = good;
    std::copy(c.bytes.begin(), c.bytes.end(), a.begin() + static_cast<long>(c.at));
    EXPECT_EQ(find(a).result, c.result) << c.at << " " << int(c.bytes[0]);
  }
  EXPECT_EQ(find({}).result, ARCHIVE_INVALID);
  EXPECT_EQ(find({1, 0, 0}).result, ARCHIVE_INVALID);
  // Behind a member whose successor's header says 900002 bytes, the walk stops.
  Bytes broken = archiveOf({{"a", {1}}});
  const Bytes tail = archiveOf({{WEIGHTS_MEMBER_NAME, member(weights)}});
  broken.insert(broken.end(), tail.begin(), tail.end());
  EXPECT_EQ(find(broken).data, weights);
  broken[9 + 2 + 4] = 0xA2, broken[9 + 2 + 5] = 0xBB, broken[9 + 2 + 6] = 0x0D;
  EXPECT_EQ(find(broken).result, ARCHIVE_NO_MEMBER);
  // The kind byte is checked only on the first member.
  broken[9 + 2 + 4] = tail[4], broken[9 + 2 + 5] = tail[5], broken[9 + 2 + 6] = tail[6];
  broken[9 + 2] = 0;
  EXPECT_EQ(find(broken).data, weights);
}

// A member that cannot be decoded is unusable: later members are still tried, nothing is written.
TEST(WeightsArchiveContainer, UndecodableMembersAreUnusable) {
  const Bytes weights = {1, 2, 3};
  Bytes garbage = archive_test::randomBytes(5000, 15);
  EXPECT_EQ(find(archiveOf({{WEIGHTS_MEMBER_NAME, garbage}})).result, ARCHIVE_UNUSABLE);
  EXPECT_EQ(find(archiveOf({{WEIGHTS_MEMBER_NAME, garbage}, {WEIGHTS_MEMBER_NAME, member(weights)}})).data, weights);
  // A decoded member longer than the destination is refused rather than cut.
  const Bytes big(2000, 5);
  EXPECT_EQ(find(archiveOf({{WEIGHTS_MEMBER_NAME, member(big)}}), WEIGHTS_MEMBER_NAME, 1999).result, ARCHIVE_UNUSABLE);
  EXPECT_EQ(find(archiveOf({{WEIGHTS_MEMBER_NAME, member(big)}}), WEIGHTS_MEMBER_NAME, 2000).data, big);
}

// Missing file: "%s not found \n", −1, destination untouched.
TEST_F(InScratchFolder, ReadWeightsArchiveReportsAMissingFile) {
  Bytes destination(WEIGHTS_BUFFER_BYTES, 0x55);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(readWeightsArchive(destination.data()), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Pattern.cvw not found \n");
  EXPECT_EQ(destination, Bytes(WEIGHTS_BUFFER_BYTES, 0x55));
  // A file name with a conversion in it is printed as it stands.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(readWeightsArchive(destination.data(), destination.size(), "%s%n.cvw"), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "%s%n.cvw not found \n");
}

// Invalid first header: "[%s] Not a valid archive file\n " and −1; no usable member: 0; found: 1.
TEST_F(InScratchFolder, ReadWeightsArchiveResults) {
  Bytes destination(WEIGHTS_BUFFER_BYTES, 0);
  writeFile(WEIGHTS_ARCHIVE_FILE, {9, 0, 0, 0, 0, 0, 0, 0});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(readWeightsArchive(destination.data()), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Pattern.cvw] Not a valid archive file\n ");

  writeFile(WEIGHTS_ARCHIVE_FILE, archiveOf({{"other", {1, 2}}}));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(readWeightsArchive(destination.data()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  writeFile(WEIGHTS_ARCHIVE_FILE, archiveOf({{WEIGHTS_MEMBER_NAME, archive_test::randomBytes(3000, 16)}}));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(readWeightsArchive(destination.data()), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(destination, Bytes(WEIGHTS_BUFFER_BYTES, 0));

  const Bytes& weights = sampleWeights();
  writeFile(WEIGHTS_ARCHIVE_FILE, sampleArchive());
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(readWeightsArchive(destination.data()), 1);
  // The progress dots are for a terminal; captured output is a file (tests/corvo checks a terminal).
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(std::equal(weights.begin(), weights.end(), destination.begin()));
}

// loadWeights binds the records to the decoded blocks, floats included.
TEST_F(InScratchFolder, LoadWeightsInstallsTheArchive) {
  const Bytes& weights = sampleWeights();
  writeFile(WEIGHTS_ARCHIVE_FILE, sampleArchive());
  setMessageBoxSink(recordBox);
  boxCount = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(loadWeights(), 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(boxCount, 0);
  EXPECT_TRUE(std::equal(weights.begin(), weights.end(), weightsBuffer));
  for (int k = 0; k < LOADED_STAGES; ++k) {
    const std::uint8_t* block = weights.data() + k * WEIGHTS_BLOCK_BYTES;
    EXPECT_EQ(stageWeights[k].edgeX, weightsBlockBytes(k));
    EXPECT_EQ(stageWeights[k].diag5[0], block[offsetof(WeightsBlock, diag5)]);
    EXPECT_EQ(stageWeights[k].parityWeight, 1.25f + static_cast<float>(k));
    EXPECT_EQ(stageWeights[k].tempoWeight, -0.5f * static_cast<float>(k));
  }
  EXPECT_EQ(stageWeights[6].extra85, weightsBlockBytes(6) + offsetof(WeightsBlock, extra85));
}

// Any failure shows the one message box and leaves every weight at zero.
TEST_F(InScratchFolder, LoadWeightsFailsToZeroWeightsWithAMessageBox) {
  const std::vector<Bytes> files = {{}, {1, 0, 0, 0, 0, 0, 0, 0}, archiveOf({{WEIGHTS_MEMBER_NAME, {1, 2, 3}}})};
  for (int missing = 0; missing <= static_cast<int>(files.size()); ++missing) {
    std::memset(weightsToFill(), 0x77, WEIGHTS_BUFFER_BYTES);
    bindStageWeights();
    if (missing < static_cast<int>(files.size())) {
      writeFile(WEIGHTS_ARCHIVE_FILE, files[static_cast<std::size_t>(missing)]);
    } else {
      fs::remove(WEIGHTS_ARCHIVE_FILE);
    }
    setMessageBoxSink(recordBox);
    boxCount = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(loadWeights(), 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(boxCount, 1);
    EXPECT_EQ(boxText, "Error Loading Pattern Weights from Pattern.cvw. Corvo will not play properly.");
    EXPECT_EQ(boxCaption, "Error");
    for (std::size_t i = 0; i < WEIGHTS_BUFFER_BYTES; i += 4099) ASSERT_EQ(weightsBuffer[i], 0) << i;
    EXPECT_EQ(stageWeights[3].parityWeight, 0.0f);
    EXPECT_EQ(stageWeights[0].tempoWeight, 0.0f);
  }
}

}  // namespace
