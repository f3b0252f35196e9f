#pragma once
// Two 32-bit keys per position: the XOR of an occupancy key for every disc and a WHITE key for every
// WHITE disc, so that a flip changes the keys by the square's WHITE keys alone. The per-square keys
// live in squareInfo words 10-13.
#include <cstdint>

#include "engine/board/kernel_set.h"

namespace corvo {

struct EnginePosition;

// The program's generator (game/lcg_random.h) is seeded with this for the keys.
constexpr std::uint32_t HASH_SEED = 1001;

// For squares 0…63 in order: WHITE key 1, WHITE key 2, occupancy key 1, occupancy key 2, each from four
// successive draws r1…r4 as ((r1 * 256 + r2) * 256 + r3) * 256 + r4 mod 2^32 (the draws overlap).
void initHashKeys();

CORVO_KERNEL_BEGIN
// The keys with the side to move folded in (the transposition table's lookup keys): BLACK adds 314721
// and 3214521 with 32-bit wrap-around, WHITE leaves them unchanged.
void sideKeys(const EnginePosition& position, int side, std::uint32_t& key1, std::uint32_t& key2);
CORVO_KERNEL_END

}  // namespace corvo
