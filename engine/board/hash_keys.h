#pragma once
// Two 32-bit keys per position: the XOR of an occupancy key for every disc and a WHITE key for every
// WHITE disc, so that a flip changes the keys by the square's WHITE keys alone. The per-square keys
// live in squareInfo words 10-13.
#include <cstdint>

struct EnginePosition;

// The standard linear congruential generator: state * 214013 + 2531011 mod 2^32, bits 16-30 returned.
// The state belongs to its caller's thread.
struct LcgRandom {
  std::uint32_t state;
  int next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fff);
  }
};

constexpr std::uint32_t HASH_SEED = 1001;

// For squares 0…63 in order: WHITE key 1, WHITE key 2, occupancy key 1, occupancy key 2, each from four
// successive draws r1…r4 as ((r1 * 256 + r2) * 256 + r3) * 256 + r4 mod 2^32 (the draws overlap).
void initHashKeys();

// The keys with the side to move folded in (the transposition table's lookup keys): BLACK adds 314721
// and 3214521 with 32-bit wrap-around, WHITE leaves them unchanged.
void sideKeys(const EnginePosition& position, int side, std::uint32_t& key1, std::uint32_t& key2);
