/*
 * Walks back-to-back members in one forward pass to find one by name, and appends new ones in the
 * same layout. The search alternates between a member's name and data and the header after it, so
 * the source need not seek. Data lands in work.second and is decoded from there before the next
 * member overwrites it. On success the source may already stand past the following header, so
 * another search needs it back at the start.
 */
#include "engine/eval/archive_container.h"

#include <algorithm>
#include <cstring>

#include "engine/eval/archive_member.h"

namespace corvo {

namespace {
struct MemberHeader {
  int kind;
  int nameLength;
  int dataLength;
};

// Returns the bytes read: a whole header, 0 at the end of the input, anything else when cut short.
std::size_t readHeader(ArchiveSource& source, MemberHeader& header) {
  std::uint8_t raw[ARCHIVE_HEADER_SIZE];
  const std::size_t n = source.read(raw, sizeof raw);
  if (n != sizeof raw) return n;
  header.kind = raw[0];
  // The narrowing brings out the sign: bytes FF FF make 65535, which becomes −1 and fails
  // withinLimits.
  header.nameLength = static_cast<std::int16_t>(raw[2] | raw[3] << 8);
  header.dataLength = static_cast<std::int32_t>(std::uint32_t{raw[4]} | std::uint32_t{raw[5]} << 8 |
                                                std::uint32_t{raw[6]} << 16 | std::uint32_t{raw[7]} << 24);
  return n;
}

// Negative lengths break the limits as surely as long ones.
bool withinLimits(const MemberHeader& header) {
  return header.nameLength >= 0 && header.nameLength <= ARCHIVE_MAX_NAME && header.dataLength >= 0 &&
         header.dataLength <= ARCHIVE_MAX_DATA;
}

int lowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool sameNameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (lowerAscii(static_cast<unsigned char>(*a)) != lowerAscii(static_cast<unsigned char>(*b))) return false;
  // At least one string has ended here, so this holds only when both have: "ab" does not match
  // "abc".
  return *a == *b;
}
}  // namespace

std::size_t ArchiveSource::read(std::uint8_t* into, std::size_t n) {
  if (file) return std::fread(into, 1, n, file);
  // Testing position first keeps the unsigned subtraction from wrapping.
  const std::size_t k = position < size ? std::min(n, size - position) : 0;
  if (k) std::memcpy(into, bytes + position, k);
  position += k;
  return k;
}

int findArchiveMember(ArchiveSource& source, const char* name, ArchiveWork& work, std::uint8_t* destination,
                      int capacity, int* decodedLength, std::FILE* progress) {
  MemberHeader header;
  if (readHeader(source, header) != ARCHIVE_HEADER_SIZE || header.kind < 1 || header.kind > 4 || !withinLimits(header))
    return ARCHIVE_INVALID;
  bool unusable = false, truncated = false;
  for (;;) {
    // Names are compared up to their first zero; one is added in case the stored name lacks it.
    char memberName[ARCHIVE_MAX_NAME + 1];
    const auto nameLength = static_cast<std::size_t>(header.nameLength);
    const auto dataLength = static_cast<std::size_t>(header.dataLength);
    // Both lengths have passed withinLimits, for this header or as next in the previous round, so
    // neither read can overrun its buffer.
    if (source.read(reinterpret_cast<std::uint8_t*>(memberName), nameLength) != nameLength ||
        source.read(work.second, dataLength) != dataLength) {
      truncated = true;
      break;
    }
    memberName[nameLength] = 0;
    MemberHeader next;
    const std::size_t nextRead = readHeader(source, next);
    // A clean end gives 0 bytes and is no truncation; 1 to 7 bytes are a header cut short.
    truncated = nextRead != 0 && nextRead != ARCHIVE_HEADER_SIZE;
    const bool more = nextRead == ARCHIVE_HEADER_SIZE && withinLimits(next);
    if (header.dataLength > 0 && sameNameIgnoringCase(memberName, name)) {
      const int n = decodeArchiveMember(work.second, header.dataLength, work, destination, capacity, progress);
      if (n >= 0) {
        if (decodedLength) *decodedLength = n;
        return ARCHIVE_FOUND;
      }
      // A failed decode does not end the walk, since a later member of the same name may still
      // decode.
      unusable = true;
    }
    if (!more) break;
    header = next;
  }
  return unusable ? ARCHIVE_UNUSABLE : truncated ? ARCHIVE_TRUNCATED : ARCHIVE_NO_MEMBER;
}

int appendArchiveMember(std::vector<std::uint8_t>& archive, const char* name, const std::uint8_t* data,
                        int length, int kind) {
  const std::size_t nameLength = std::strlen(name) + 1;
  // Every check comes before the first insert, so a refusal leaves archive as it was.
  if (nameLength > ARCHIVE_MAX_NAME || length < 0 || length > ARCHIVE_MAX_DATA || kind < 1 || kind > 4) return 0;
  // Lengths go low byte first, as readHeader expects: 900001 is stored as A1 BB 0D 00.
  const std::uint8_t header[ARCHIVE_HEADER_SIZE] = {
      static_cast<std::uint8_t>(kind),         0,
      static_cast<std::uint8_t>(nameLength),   static_cast<std::uint8_t>(nameLength >> 8),
      static_cast<std::uint8_t>(length),       static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  archive.insert(archive.end(), header, header + ARCHIVE_HEADER_SIZE);
  archive.insert(archive.end(), name, name + nameLength);
  if (length > 0) archive.insert(archive.end(), data, data + length);
  return 1;
}

}  // namespace corvo
