#pragma once
// The transposition table: one array of two-entry buckets shared by every search phase. Entry 0 keeps
// the deepest result of the current search for its bucket, entry 1 takes whatever entry 0 refuses.
// Probes and stores run on the searching thread; allocating or clearing the table while a search runs
// is the caller's business (stop the search first). A shared table is also written by the solve's
// helper processes: every entry is read and written whole, as one 64-bit word, so a search never sees
// half of one entry and half of another.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/board/kernel_set.h"

struct EnginePosition;

// lock 32 bits | packed 16: value 11 bits signed, bit 4 unused, age 4 bits | move 8 | bound 2, depth 6
struct alignas(8) TTEntry {
  std::uint32_t lock;
  std::int16_t packed;  // value * 32 + age; value = packed >> 5, age = packed & 15
  std::uint8_t move;    // best move below the position, 127 none
  std::uint8_t info;    // bound * 64 + stored depth
};
static_assert(sizeof(TTEntry) == 8);
static_assert(std::atomic_ref<TTEntry>::is_always_lock_free, "an entry must be one machine word");

// Both entries of a bucket sit in one 16-byte block, so a probe touches one cache line.
struct alignas(16) TTBucket {
  TTEntry entry[2];  // 0 the deep entry, 1 the fresh entry
};
static_assert(sizeof(TTBucket) == 16);

constexpr int BOUND_EXACT = 0;
constexpr int BOUND_UPPER = 1;  // value <= alpha
constexpr int BOUND_LOWER = 2;  // value >= beta

constexpr int TABLE_SIZE_INDEX_MAX = 7;
constexpr int TABLE_SIZE_INDEX_DEFAULT = 3;  // 32 MB
constexpr int TABLE_BASE_BITS = 18;          // size index 0: 2^18 buckets, 4 MB
constexpr int TABLE_SPARE_BUCKETS = 15;

// The table state: one instance. Before the first allocateTable (and if memory runs out completely) the
// table is a small built-in one, so a probe never finds no table. A search's tableEnabled lives in its
// SearchState.
struct TableState {
  int sizeIndex = TABLE_SIZE_INDEX_DEFAULT;  // a setting; clamped to 0..7 on allocation
  TTBucket* table = nullptr;
  std::uint32_t mask = 0;
  int currentAge = 0;  // 0..15
  bool shared = false;  // the table is mapped shared, so that forked processes write the same one
};

extern TableState tableState;

// Requests for more than maxBytes fail as if memory had run out (0: no limit), so that the fallbacks
// can be seen without exhausting the machine.
void setTableAllocationLimit(std::size_t maxBytes);

// (Re)allocates for sizeIndex and clears. When the chosen size cannot be had, a message box says so and
// the 4 MB table is used; when even that fails, a small built-in table keeps the engine running.
void allocateTable();
// Whether the next allocateTable maps the table shared (for a solve's helper processes) or keeps it
// private (the default, on huge pages where the kernel gives them).
void setTableShared(bool shared);
void clearTable();
CORVO_KERNEL_BEGIN
void advanceAge();
// The age advanceAge set last (0..15); stores mark their entries with it.
int tableAge();

// Number of buckets the index mask addresses (mask + 1).
std::size_t tableBucketCount();

// mover: the side whose move led to the position (its keys differ from the other side's).
// value is set to NO_VALUE or to a usable score; hint is changed only when the entry is deep enough.
// phase: the search's (the exact endgame takes only deep hints).
void probeTable(const EnginePosition& slot, int mover, int remaining, int alpha, int beta, int& value,
                int& hint, int phase);
void storeTable(const EnginePosition& slot, int mover, int remaining, int value, int alpha, int beta,
                int move);

// The same on raw keys (key1 picks the bucket, key2 is the lock).
void probeTableKeys(std::uint32_t key1, std::uint32_t key2, int remaining, int alpha, int beta, int& value,
                    int& hint, int phase);
void storeTableKeys(std::uint32_t key1, std::uint32_t key2, int remaining, int value, int alpha, int beta,
                    int move);

// Copies the entry holding the position of these keys (entry 0 first) into found; false when none does.
bool findTableEntry(std::uint32_t key1, std::uint32_t key2, TTEntry& found);

// One entry read or written whole (relaxed: an entry stands on its own, nothing else is ordered by it).
// The builtins std::atomic_ref wraps: its member functions would be one symbol for every copy of the
// search per instruction set (engine/board/kernel_set.h).
inline TTEntry loadEntry(const TTEntry& e) {
  TTEntry value;
  __atomic_load(&e, &value, __ATOMIC_RELAXED);
  return value;
}
inline void storeEntry(TTEntry& e, const TTEntry& value) {
  __atomic_store(&e, const_cast<TTEntry*>(&value), __ATOMIC_RELAXED);
}

// Asks the memory system for the bucket a later probe of slot (mover as in probeTable) will read.
void prefetchTable(const EnginePosition& slot, int mover);

// The bucket a key pair maps to (for the table-information command and tests).
TTBucket& tableBucket(std::uint32_t key1);

inline int entryValue(const TTEntry& e) { return e.packed >> 5; }
inline int entryAge(const TTEntry& e) { return e.packed & 15; }
inline int entryDepth(const TTEntry& e) { return e.info & 63; }
inline int entryBound(const TTEntry& e) { return e.info >> 6; }
CORVO_KERNEL_END
