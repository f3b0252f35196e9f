#pragma once
// A transposition table: one array of two-entry buckets shared by every search phase and by every
// worker searching on the Engine that owns it. Entry 0 keeps the deepest result of the current search
// for its bucket, entry 1 takes whatever entry 0 refuses. Probes and stores run on the searching
// threads; allocating or clearing the table while a search runs
// is the caller's business (stop the search first). A shared table is also written by the solve's
// helper processes: every entry is read and written whole, as one 64-bit word, so a search never sees
// half of one entry and half of another.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/board/kernel_set.h"

namespace corvo {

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

// The built-in table: the table before the first allocate, and the last resort when not even 4 MB can
// be had. The search still runs, with a table that forgets fast.
constexpr std::uint32_t EMERGENCY_MASK = 0;
constexpr int EMERGENCY_BUCKETS = EMERGENCY_MASK + 1 + TABLE_SPARE_BUCKETS;

// Requests for more than maxBytes fail as if memory had run out (0: no limit), so that the fallbacks
// can be seen without exhausting the machine. For every table of the process (a test's switch).
void setTableAllocationLimit(std::size_t maxBytes);

// One table, owned by its Engine, never copied or moved (table may point into the object itself). A
// search's tableEnabled lives in its SearchState.
struct TranspositionTable {
  int sizeIndex = TABLE_SIZE_INDEX_DEFAULT;  // a setting; clamped to 0..7 on allocation
  TTBucket* table = builtIn;
  std::uint32_t mask = EMERGENCY_MASK;
  int currentAge = 0;   // 0..15
  bool shared = false;  // the table is mapped shared, so that forked processes write the same one
  bool wantShared = false;  // what the next allocate maps
  bool mapped = false;      // the current table came from mmap, not the built-in one
  TTBucket builtIn[EMERGENCY_BUCKETS] = {};

  TranspositionTable() = default;
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;
  ~TranspositionTable();

  // (Re)allocates for sizeIndex and clears. When the chosen size cannot be had, a message box says so
  // and the 4 MB table is used; when even that fails, the built-in table keeps the engine running.
  void allocate();
  // Whether the next allocate maps the table shared (for a solve's helper processes) or keeps it
  // private (the default, on huge pages where the kernel gives them).
  void setShared(bool wanted) { wantShared = wanted; }
  void clear();
  void advanceAge();
  // The age advanceAge set last (0..15); stores mark their entries with it.
  int age() const;

  // Number of buckets the index mask addresses (mask + 1).
  std::size_t bucketCount() const { return static_cast<std::size_t>(mask) + 1; }
  // The bucket a key pair maps to.
  TTBucket& bucket(std::uint32_t key1) const { return table[key1 & mask]; }

  // mover: the side whose move led to the position (its keys differ from the other side's).
  // value is set to NO_VALUE or to a usable score; hint is changed only when the entry is deep enough.
  // phase: the search's (the exact endgame takes only deep hints).
  void probe(const EnginePosition& slot, int mover, int remaining, int alpha, int beta, int& value, int& hint,
             int phase) const;
  void store(const EnginePosition& slot, int mover, int remaining, int value, int alpha, int beta, int move);

  // The same on raw keys (key1 picks the bucket, key2 is the lock).
  void probeKeys(std::uint32_t key1, std::uint32_t key2, int remaining, int alpha, int beta, int& value,
                 int& hint, int phase) const;
  void storeKeys(std::uint32_t key1, std::uint32_t key2, int remaining, int value, int alpha, int beta, int move);

  // Copies the entry holding the position of these keys (entry 0 first) into found; false when none does.
  bool find(std::uint32_t key1, std::uint32_t key2, TTEntry& found) const;

  // Asks the memory system for the bucket a later probe of slot (mover as in probe) will read.
  void prefetch(const EnginePosition& slot, int mover) const;

 private:
  void release();
};

CORVO_KERNEL_BEGIN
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

// The members' work for the search, in each copy of it: the search calls these, outside code the members.
inline TTBucket& tableBucket(const TranspositionTable& t, std::uint32_t key1) { return t.table[key1 & t.mask]; }
int tableAge(const TranspositionTable& t);
bool tableFind(const TranspositionTable& t, std::uint32_t key1, std::uint32_t key2, TTEntry& found);
void tableProbeKeys(const TranspositionTable& t, std::uint32_t key1, std::uint32_t key2, int remaining, int alpha,
                    int beta, int& value, int& hint, int phase);
void tableStoreKeys(TranspositionTable& t, std::uint32_t key1, std::uint32_t key2, int remaining, int value,
                    int alpha, int beta, int move);
void tablePrefetch(const TranspositionTable& t, const EnginePosition& slot, int mover);
void tableProbe(const TranspositionTable& t, const EnginePosition& slot, int mover, int remaining, int alpha, int beta,
                int& value, int& hint, int phase);
void tableStore(TranspositionTable& t, const EnginePosition& slot, int mover, int remaining, int value, int alpha,
                int beta, int move);

inline int entryValue(const TTEntry& e) { return e.packed >> 5; }
inline int entryAge(const TTEntry& e) { return e.packed & 15; }
inline int entryDepth(const TTEntry& e) { return e.info & 63; }
inline int entryBound(const TTEntry& e) { return e.info >> 6; }
CORVO_KERNEL_END

}  // namespace corvo
