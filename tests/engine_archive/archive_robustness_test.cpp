// The archive is outside input: truncated, corrupted, oversized and random archives fail cleanly,
// never touching memory outside the reader's buffers (this program runs under AddressSanitizer too).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/eval/archive_arithmetic.h"
#include "engine/eval/archive_block_sort.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/archive_member.h"
#include "engine/eval/archive_move_to_front.h"
#include "engine/eval/archive_run_length.h"
#include "engine/eval/weights_archive.h"
#include "engine/eval/weights_archive_fuzz.h"
#include "tests/engine_archive/archive_test_data.h"

using namespace corvo;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A reader whose destination must stay as it was unless a member is found. The destination is
// small, so that a corrupt member that decodes to more than it holds is refused.
struct Reader {
  std::unique_ptr<ArchiveWork> work = std::make_unique<ArchiveWork>();
  Bytes destination = Bytes(65536, 0xCC);
  int length = -1;
  int read(const Bytes& archive) {
    std::fill(destination.begin(), destination.end(), 0xCC);
    ArchiveSource source;
    source.bytes = archive.data();
    source.size = archive.size();
    length = -1;
    const int result = findArchiveMember(source, WEIGHTS_MEMBER_NAME, *work, destination.data(),
                                         static_cast<int>(destination.size()), &length, nullptr);
    if (result != ARCHIVE_FOUND) {
      EXPECT_EQ(length, -1);
      EXPECT_EQ(destination, Bytes(destination.size(), 0xCC));  // untouched on failure
    }
    return result;
  }
};

// A small archive whose member decodes through every stage: an extra member first, then the weights.
Bytes smallArchive(Bytes& plain) {
  plain = archive_test::runs(3000, 21);
  Bytes extra = {5, 6, 7}, member, archive;
  appendArchiveMember(archive, "readme", extra.data(), 3);
  encodeArchiveMember(plain.data(), static_cast<int>(plain.size()), member);
  appendArchiveMember(archive, WEIGHTS_MEMBER_NAME, member.data(), static_cast<int>(member.size()));
  return archive;
}

// Every prefix of an archive fails: invalid inside the first header, cut short inside a later one or
// a member, and without the member when the cut falls between members.
TEST(ArchiveRobustness, TruncatedArchivesFail) {
  Bytes plain;
  const Bytes archive = smallArchive(plain);
  const std::size_t between = ARCHIVE_HEADER_SIZE + 7 + 3;  // after the member "readme"
  Reader reader;
  ASSERT_EQ(reader.read(archive), ARCHIVE_FOUND);
  for (std::size_t cut = 0; cut < archive.size(); ++cut) {
    const int result = reader.read(Bytes(archive.begin(), archive.begin() + static_cast<long>(cut)));
    const int expected =
        cut < ARCHIVE_HEADER_SIZE ? ARCHIVE_INVALID : cut == between ? ARCHIVE_NO_MEMBER : ARCHIVE_TRUNCATED;
    EXPECT_EQ(result, expected) << cut;
  }
}

// Any single corrupted byte, or a burst of them, ends in a clean result; whatever decodes fits.
TEST(ArchiveRobustness, CorruptedArchivesFailOrDecodeWithinBounds) {
  Bytes plain;
  const Bytes archive = smallArchive(plain);
  Reader reader;
  std::mt19937 rng(22);
  int found = 0, failed = 0;
  for (int trial = 0; trial < 600; ++trial) {
    Bytes a = archive;
    const int flips = trial < 300 ? 1 : 1 + static_cast<int>(rng() % 16);
    for (int k = 0; k < flips; ++k) a[rng() % a.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    const int result = reader.read(a);
    if (result == ARCHIVE_FOUND) {
      ++found;
      EXPECT_LE(reader.length, static_cast<int>(reader.destination.size()));
    } else {
      ++failed;
      EXPECT_TRUE(result == ARCHIVE_INVALID || result == ARCHIVE_UNUSABLE || result == ARCHIVE_TRUNCATED ||
                  result == ARCHIVE_NO_MEMBER);
    }
  }
  EXPECT_GT(failed, 0);
}

// Lengths and counts that promise more than the buffers hold are refused at the stage that sees them.
TEST(ArchiveRobustness, OversizedContentIsRefused) {
  Reader reader;
  // A member of the largest size whose data does not decode; cut a byte short, the archive ends in it.
  Bytes archive;
  const Bytes big(ARCHIVE_MAX_DATA, 0x5A);
  appendArchiveMember(archive, WEIGHTS_MEMBER_NAME, big.data(), ARCHIVE_MAX_DATA);
  EXPECT_EQ(reader.read(archive), ARCHIVE_UNUSABLE);
  archive.pop_back();
  EXPECT_EQ(reader.read(archive), ARCHIVE_TRUNCATED);
  // A stream whose arithmetic stage would decode more than a buffer holds.
  auto work = std::make_unique<ArchiveWork>();
  const Bytes zeros(ARCHIVE_BUFFER_SIZE, 0);
  const int coded = encodeArithmetic(zeros.data(), ARCHIVE_BUFFER_SIZE, work->second, ARCHIVE_BUFFER_SIZE);
  ASSERT_GT(coded, 0);
  Bytes destination(16);
  EXPECT_EQ(decodeArchiveMember(work->second, coded, *work, destination.data(), 16, nullptr), ARCHIVE_STAGE_FAILED);
  // A last run-length stage that would expand past a buffer: a chain of 255 counts.
  Bytes chain = {0, 0};
  chain.insert(chain.end(), 5000, 255);
  Bytes block(chain.size() + 13);
  ASSERT_EQ(blockSort(chain.data(), static_cast<int>(chain.size()), block.data(), static_cast<int>(block.size())),
            static_cast<int>(block.size()));
  Bytes mtf(block.size()), rle(block.size() * 2 + 8);
  encodeMoveToFront(block.data(), static_cast<int>(block.size()), mtf.data(), static_cast<int>(mtf.size()));
  const int r = encodeRunLength(mtf.data(), static_cast<int>(mtf.size()), rle.data(), static_cast<int>(rle.size()));
  const int c = encodeArithmetic(rle.data(), r, work->second, ARCHIVE_BUFFER_SIZE);
  EXPECT_EQ(decodeArchiveMember(work->second, c, *work, destination.data(), 16, nullptr), ARCHIVE_STAGE_FAILED);
  // However large the destination: 2 + 5000 × 255 bytes is more than a work buffer holds.
  Bytes roomy(chain.size() + 2000000);
  EXPECT_EQ(decodeArchiveMember(work->second, c, *work, roomy.data(), static_cast<int>(roomy.size()), nullptr),
            ARCHIVE_STAGE_FAILED);
  // A block whose N says more than the block holds.
  Bytes lying = block;
  lying[0] = 0x7F;
  Bytes out(ARCHIVE_BUFFER_SIZE);
  EXPECT_EQ(inverseBlockSort(lying.data(), static_cast<int>(lying.size()), out.data(), ARCHIVE_BUFFER_SIZE,
                             work->vector),
            ARCHIVE_STAGE_FAILED);
}

// Every decoding stage on input of the fuzzing entries' shape (first byte: the stage) answers a
// length within its buffer or ARCHIVE_STAGE_FAILED.
void expectStageBounded(const Bytes& input, ArchiveWork& work) {
  if (input.empty()) return;
  const int length = static_cast<int>(std::min<std::size_t>(input.size() - 1, ARCHIVE_BUFFER_SIZE));
  std::copy(input.begin() + 1, input.begin() + 1 + length, work.second);
  int r;
  switch (input[0] % 4) {
    case 0: r = decodeArithmetic(work.second, length, work.first, ARCHIVE_BUFFER_SIZE, nullptr); break;
    case 1: r = decodeRunLength(work.second, length, work.first, ARCHIVE_BUFFER_SIZE); break;
    case 2: r = decodeMoveToFront(work.second, length, work.first, ARCHIVE_BUFFER_SIZE); break;
    default: r = inverseBlockSort(work.second, length, work.first, ARCHIVE_BUFFER_SIZE, work.vector); break;
  }
  EXPECT_TRUE(r == ARCHIVE_STAGE_FAILED || (r >= 0 && r <= ARCHIVE_BUFFER_SIZE)) << "stage " << input[0] % 4 << ": " << r;
}

// Seeded random archives, random stage inputs and mutated real archives: the fuzzing entries survive
// them (this program also runs under AddressSanitizer), the reader answers one of its results and
// leaves its destination alone unless it found the member, and every stage stays within its buffer.
TEST(ArchiveRobustness, FuzzEntriesSurviveSeededRandomInput) {
  Bytes plain;
  const Bytes archive = smallArchive(plain);
  Reader reader;
  ASSERT_EQ(reader.read(archive), ARCHIVE_FOUND);  // the unmutated archive reaches the decoder
  ASSERT_EQ(Bytes(reader.destination.begin(), reader.destination.begin() + reader.length), plain);
  std::mt19937 rng(23);
  int found = 0;
  for (int trial = 0; trial < 150; ++trial) {
    Bytes input = archive_test::randomBytes(rng() % 3000, rng());
    if (trial % 3 == 0 && input.size() >= ARCHIVE_HEADER_SIZE + 13) {
      // A plausible header so that the walk reaches the decoder.
      const std::size_t data = input.size() - ARCHIVE_HEADER_SIZE - 13;
      const std::uint8_t header[] = {1, 0, 13, 0, static_cast<std::uint8_t>(data), static_cast<std::uint8_t>(data >> 8),
                                     0, 0};
      std::copy(header, header + 8, input.begin());
      std::copy(WEIGHTS_MEMBER_NAME, WEIGHTS_MEMBER_NAME + 13, input.begin() + 8);
    } else if (trial % 3 == 1) {
      input = archive;
      for (int k = 0; k < 1 + trial % 7; ++k) input[rng() % input.size()] = static_cast<std::uint8_t>(rng());
    }
    fuzzWeightsArchive(input.data(), input.size());
    fuzzArchiveStages(input.data(), input.size());
    const int r = reader.read(input);
    EXPECT_TRUE(r == ARCHIVE_FOUND || r == ARCHIVE_NO_MEMBER || r == ARCHIVE_INVALID || r == ARCHIVE_UNUSABLE ||
                r == ARCHIVE_TRUNCATED)
        << trial << ": " << r;
    if (r == ARCHIVE_FOUND) {
      ++found;
      EXPECT_TRUE(reader.length >= 0 && reader.length <= static_cast<int>(reader.destination.size())) << trial;
    }
    expectStageBounded(input, *reader.work);
  }
  EXPECT_LT(found, 150);  // the mutations do break archives
  fuzzWeightsArchive(nullptr, 0);
  fuzzArchiveStages(nullptr, 0);
}

}  // namespace
