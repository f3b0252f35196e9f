#include "engine/eval/archive_block_sort.h"

#include <algorithm>
#include <vector>

#include "engine/eval/archive_buffers.h"

namespace corvo {

namespace {
constexpr int END_SYMBOL = 256;

std::uint32_t readBigEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void writeBigEndian(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Suffix array of s (symbols 0…upper) by induced sorting (SA-IS): linear time, so long runs and
// repetitive weights cost no more than noise. A suffix that is a prefix of another sorts first.
std::vector<int> suffixArray(const std::vector<int>& s, int upper) {
  const int n = static_cast<int>(s.size());
  if (n == 0) return {};
  if (n == 1) return {0};
  if (n == 2) return s[0] < s[1] ? std::vector<int>{0, 1} : std::vector<int>{1, 0};
  std::vector<int> sa(n);
  // S-type: the suffix is smaller than the one after it.
  std::vector<char> sType(n, 0);
  for (int i = n - 2; i >= 0; --i) sType[i] = s[i] == s[i + 1] ? sType[i + 1] : s[i] < s[i + 1];
  // Bucket of symbol c: L-type suffixes from startL[c], S-type ones from startS[c].
  std::vector<int> startL(upper + 1, 0), startS(upper + 1, 0);
  for (int i = 0; i < n; ++i) {
    if (!sType[i])
      ++startS[s[i]];
    else
      ++startL[s[i] + 1];
  }
  for (int c = 0; c <= upper; ++c) {
    startS[c] += startL[c];
    if (c < upper) startL[c + 1] += startS[c];
  }
  std::vector<int> next(upper + 1);
  auto induce = [&](const std::vector<int>& lms) {
    std::fill(sa.begin(), sa.end(), -1);
    std::copy(startS.begin(), startS.end(), next.begin());
    for (int d : lms)
      if (d != n) sa[next[s[d]]++] = d;
    std::copy(startL.begin(), startL.end(), next.begin());
    sa[next[s[n - 1]]++] = n - 1;
    for (int i = 0; i < n; ++i) {
      const int v = sa[i];
      if (v >= 1 && !sType[v - 1]) sa[next[s[v - 1]]++] = v - 1;
    }
    std::copy(startL.begin(), startL.end(), next.begin());
    for (int i = n - 1; i >= 0; --i) {
      const int v = sa[i];
      if (v >= 1 && sType[v - 1]) sa[--next[s[v - 1] + 1]] = v - 1;
    }
  };
  // Leftmost S-type positions, numbered in text order.
  std::vector<int> lmsNumber(n + 1, -1), lms;
  for (int i = 1; i < n; ++i)
    if (!sType[i - 1] && sType[i]) {
      lmsNumber[i] = static_cast<int>(lms.size());
      lms.push_back(i);
    }
  const int m = static_cast<int>(lms.size());
  induce(lms);
  if (m == 0) return sa;
  std::vector<int> sortedLms;
  sortedLms.reserve(m);
  for (int v : sa)
    if (lmsNumber[v] != -1) sortedLms.push_back(v);
  // Name the LMS substrings by their induced order; equal substrings share a name.
  std::vector<int> reduced(m);
  int names = 0;
  reduced[lmsNumber[sortedLms[0]]] = 0;
  for (int i = 1; i < m; ++i) {
    int l = sortedLms[i - 1], r = sortedLms[i];
    const int endL = lmsNumber[l] + 1 < m ? lms[lmsNumber[l] + 1] : n;
    const int endR = lmsNumber[r] + 1 < m ? lms[lmsNumber[r] + 1] : n;
    bool same = endL - l == endR - r;
    if (same) {
      while (l < endL && s[l] == s[r]) ++l, ++r;
      if (l == n || s[l] != s[r]) same = false;
    }
    if (!same) ++names;
    reduced[lmsNumber[sortedLms[i]]] = names;
  }
  const std::vector<int> reducedSa = suffixArray(reduced, names);
  for (int i = 0; i < m; ++i) sortedLms[i] = lms[reducedSa[i]];
  induce(sortedLms);
  return sa;
}

// Sorted rotation starts of text, whose last symbol is the unique, largest end symbol: with it,
// rotation order is suffix order.
std::vector<int> sortRotations(const std::vector<int>& text) { return suffixArray(text, END_SYMBOL); }
}  // namespace

int inverseBlockSort(const std::uint8_t* in, int length, std::uint8_t* out, int capacity,
                     std::uint32_t* vector) {
  if (length < blockSortSize(0)) return ARCHIVE_STAGE_FAILED;
  const std::uint32_t n = readBigEndian(in);
  // N must describe exactly this block; checking the size before using N keeps every index inside.
  if (n > static_cast<std::uint32_t>(length - blockSortSize(0)) || blockSortSize(static_cast<int>(n)) != length)
    return ARCHIVE_STAGE_FAILED;
  if (n > static_cast<std::uint32_t>(capacity)) return ARCHIVE_STAGE_FAILED;
  const std::uint8_t* column = in + 4;
  const std::uint32_t symbols = n + 1;
  const std::uint32_t first = readBigEndian(in + 4 + symbols);
  const std::uint32_t last = readBigEndian(in + 8 + symbols);
  if (first >= symbols || last >= symbols) return ARCHIVE_STAGE_FAILED;

  std::uint32_t total[END_SYMBOL + 1] = {};
  for (std::uint32_t i = 0; i < symbols; ++i) ++total[i == last ? END_SYMBOL : column[i]];
  std::uint32_t sum = 0;
  for (int c = 0; c <= END_SYMBOL; ++c) {
    const std::uint32_t k = total[c];
    total[c] = sum;
    sum += k;
  }
  // total[c] advances as symbol c is seen, so it is running total plus occurrences so far. Each
  // entry also carries the L byte of the row it leads to, so the walk, bound by memory latency,
  // makes one random access per byte instead of two (positions stay below 2^24).
  for (std::uint32_t i = 0; i < symbols; ++i)
    vector[total[i == last ? END_SYMBOL : column[i]]++] = i << 8 | column[i];
  if (n == 0) return 0;
  out[0] = column[first];
  std::uint32_t entry = vector[first];
  for (std::uint32_t k = 1; k < n; ++k) {
    out[k] = static_cast<std::uint8_t>(entry);
    entry = vector[entry >> 8];
  }
  return static_cast<int>(n);
}

int blockSort(const std::uint8_t* in, int length, std::uint8_t* out, int capacity) {
  if (length < 0 || length > capacity - blockSortSize(0)) return ARCHIVE_STAGE_FAILED;
  std::vector<int> text(in, in + length);
  text.push_back(END_SYMBOL);
  const std::vector<int> order = sortRotations(text);
  const int symbols = length + 1;
  std::uint8_t* column = out + 4;
  int first = 0, last = 0;
  for (int row = 0; row < symbols; ++row) {
    const int start = order[row];
    if (start == 0) {
      last = row;
      // Any byte will do for the end symbol; repeating the one before helps the later stages.
      column[row] = row > 0 ? column[row - 1] : 0;
    } else {
      column[row] = in[start - 1];
    }
    if (start == (symbols > 1 ? 1 : 0)) first = row;
  }
  writeBigEndian(out, static_cast<std::uint32_t>(length));
  writeBigEndian(out + 4 + symbols, static_cast<std::uint32_t>(first));
  writeBigEndian(out + 8 + symbols, static_cast<std::uint32_t>(last));
  return blockSortSize(length);
}

}  // namespace corvo
