/*
 * Turns a valid input into a damaged one by applying one to four random edits in a row, each
 * working on the result of the one before. All randomness comes from the caller's generator, so
 * its state decides which edits are made. The untouched seed stays at hand throughout, because the
 * splice takes its tail from there.
 */
#include "tests/sweep/input_mutator.h"

namespace {
const unsigned char SPECIAL_BYTES[] = {0, 1, 7, 9, 10, 13, 27, 0x7f, 0x80, 0x9b, 0xc2, 0xff, '-', 'X', 'O', '*', '9', ';', ']', '['};

// An index below n, or 0 when n is 0, which avoids a division by zero.
std::size_t pick(std::mt19937& rng, std::size_t n) { return n ? rng() % n : 0; }

void mutateOnce(std::string& s, const std::string& seed, const std::vector<std::string>& tokens, std::mt19937& rng) {
  switch (rng() % 9) {
    case 0:
      if (!s.empty()) s[pick(rng, s.size())] ^= static_cast<char>(1 << (rng() % 8));
      break;
    case 1:
      if (!s.empty()) s[pick(rng, s.size())] = static_cast<char>(SPECIAL_BYTES[rng() % sizeof SPECIAL_BYTES]);
      break;
    case 2:
      // The bound is size plus one, so the new length runs from 0 to the present one and the input
      // never grows here.
      s.resize(pick(rng, s.size() + 1));
      break;
    case 3:
      s.insert(pick(rng, s.size() + 1), std::string(1 + rng() % 8, static_cast<char>(rng())));
      break;
    case 4:
      if (!tokens.empty()) s.insert(pick(rng, s.size() + 1), tokens[rng() % tokens.size()]);
      break;
    case 5:
      if (!tokens.empty() && !s.empty()) {
        const std::string& t = tokens[rng() % tokens.size()];
        const std::size_t at = pick(rng, s.size());
        // Near the end, replace takes what is left and the token makes the input longer: three
        // bytes written at the last of ten give twelve.
        s.replace(at, t.size(), t);
      }
      break;
    case 6: {  // a chunk repeated, up to a few hundred times
      if (s.empty()) break;
      // Since at lies inside the input, at least one byte remains, and the length is between 1 and
      // the smaller of 64 and the rest.
      const std::size_t at = pick(rng, s.size()), length = 1 + pick(rng, std::min<std::size_t>(64, s.size() - at));
      const std::string chunk = s.substr(at, length);
      std::string repeated;
      for (unsigned k = 1 + rng() % 300; k > 0; --k) repeated += chunk;
      s.insert(at, repeated);
      break;
    }
    case 7: {
      if (s.empty()) break;
      const std::size_t at = pick(rng, s.size());
      s.erase(at, 1 + pick(rng, 32));
      break;
    }
    default: {  // the head of this input with the tail of the seed
      // Either position may be the very end, which keeps the whole head or adds an empty tail.
      const std::size_t cut = pick(rng, s.size() + 1), from = pick(rng, seed.size() + 1);
      s = s.substr(0, cut) + seed.substr(from);
      break;
    }
  }
}
}  // namespace

std::string mutateInput(const std::string& seed, const std::vector<std::string>& tokens, std::mt19937& rng) {
  std::string s = seed;
  for (unsigned n = 1 + rng() % 4; n > 0; --n) mutateOnce(s, seed, tokens, rng);
  // Repeats can multiply across the edits, so the result is held to 2 MiB.
  if (s.size() > (2u << 20)) s.resize(2u << 20);
  return s;
}
