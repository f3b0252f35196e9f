#include "engine/search/transposition_table.h"

#include <cstring>
#include <new>

#include <sys/mman.h>

#include "engine/board/engine_position.h"
#include "engine/board/hash_keys.h"
#include "engine/search/search_state.h"
#include "platform/message_report.h"

// The table and its allocation are shared by every copy of the search (engine/board/kernel_set.h).
#if !CORVO_KERNEL_COPY
namespace {

// Last resort when not even 4 MB can be had, and the table before the first allocation: the search
// still runs, with a table that forgets fast.
constexpr std::uint32_t EMERGENCY_MASK = 0;
TTBucket emergencyTable[EMERGENCY_MASK + 1 + TABLE_SPARE_BUCKETS];

std::size_t allocationLimit = 0;

// Probes land anywhere in the table: on 4 KB pages nearly every one misses the TLB as well as the
// cache. The table is aligned to 2 MB and offered to the kernel for huge pages (a hint only).
constexpr std::size_t TABLE_ALIGNMENT = std::size_t{2} << 20;

bool wantShared = false;
bool tableMapped = false;  // the current table came from mmap (shared), not from operator new

std::size_t tableBytes(std::uint32_t mask) {
  return (static_cast<std::size_t>(mask) + 1 + TABLE_SPARE_BUCKETS) * sizeof(TTBucket);
}

void freeTable() {
  if (tableState.table != emergencyTable) {
    if (tableMapped) ::munmap(tableState.table, tableBytes(tableState.mask));
    else ::operator delete[](tableState.table, std::align_val_t{TABLE_ALIGNMENT}, std::nothrow);
  }
  tableState.table = emergencyTable;
  tableState.mask = EMERGENCY_MASK;
  tableState.shared = false;
  tableMapped = false;
}

TTBucket* tryAllocate(std::uint32_t mask) {
  std::size_t bytes = tableBytes(mask);
  if (allocationLimit != 0 && bytes > allocationLimit) return nullptr;
  if (wantShared) {
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    tableMapped = true;
    return static_cast<TTBucket*>(mapped);
  }
  void* table = ::operator new[](bytes, std::align_val_t{TABLE_ALIGNMENT}, std::nothrow);
#ifdef MADV_HUGEPAGE
  if (table) madvise(table, bytes, MADV_HUGEPAGE);
#endif
  return static_cast<TTBucket*>(table);
}

}  // namespace

TableState tableState = {TABLE_SIZE_INDEX_DEFAULT, emergencyTable, EMERGENCY_MASK, 0};

void setTableAllocationLimit(std::size_t maxBytes) { allocationLimit = maxBytes; }

void setTableShared(bool shared) { wantShared = shared; }

void allocateTable() {
  // size index, clamped
  int s = tableState.sizeIndex;
  if (s < 0) s = 0;
  if (s > TABLE_SIZE_INDEX_MAX) s = TABLE_SIZE_INDEX_MAX;
  // free the old table
  freeTable();
  // the chosen size
  std::uint32_t mask = (std::uint32_t{1} << (TABLE_BASE_BITS + s)) - 1;
  TTBucket* table = tryAllocate(mask);
  // the 4 MB fallback, then the built-in one
  if (!table) {
    showMessageBox("Error Allocating Hash Table", "Error");
    mask = (std::uint32_t{1} << TABLE_BASE_BITS) - 1;
    table = tryAllocate(mask);
    if (!table) {
      mask = EMERGENCY_MASK;
      table = emergencyTable;
    }
  }
  tableState.table = table;
  tableState.mask = mask;
  tableState.shared = tableMapped;
  // zero all buckets
  clearTable();
}

void clearTable() {
  std::size_t buckets = static_cast<std::size_t>(tableState.mask) + 1 + TABLE_SPARE_BUCKETS;
  std::memset(static_cast<void*>(tableState.table), 0, buckets * sizeof(TTBucket));
}

#endif

CORVO_KERNEL_BEGIN
// Searches on other threads read the age while one starts: one word, read and written whole (two
// searches starting at once may age the table by one step instead of two, which does no harm).
int tableAge() { return std::atomic_ref<int>(tableState.currentAge).load(std::memory_order_relaxed); }
void advanceAge() { std::atomic_ref<int>(tableState.currentAge).store((tableAge() + 1) & 15, std::memory_order_relaxed); }

std::size_t tableBucketCount() { return static_cast<std::size_t>(tableState.mask) + 1; }

TTBucket& tableBucket(std::uint32_t key1) { return tableState.table[key1 & tableState.mask]; }

bool findTableEntry(std::uint32_t key1, std::uint32_t key2, TTEntry& found) {
  const TTBucket& bucket = tableBucket(key1);
  found = loadEntry(bucket.entry[0]);
  if (found.lock == key2) return true;
  found = loadEntry(bucket.entry[1]);
  return found.lock == key2;
}

void probeTableKeys(std::uint32_t key1, std::uint32_t key2, int remaining, int alpha, int beta, int& value,
                    int& hint) {
  // entry 0 first; entry 1 only when entry 0 holds another position
  TTEntry e;
  if (!findTableEntry(key1, key2, e)) {
    value = NO_VALUE;
    return;
  }
  // a value only from a deep enough entry whose bound answers this window
  int d = entryDepth(e);
  int t = entryBound(e);
  int v = entryValue(e);
  value = NO_VALUE;
  if (d >= remaining) {
    if (t == BOUND_EXACT || (t == BOUND_LOWER && v >= beta) || (t == BOUND_UPPER && v <= alpha)) value = v;
  }
  // the move as hint; the exact endgame wants only deep, reliable moves
  if ((d > 3 && searchState.phase != PHASE_ENDGAME) || d >= 8) hint = e.move;
}

void storeTableKeys(std::uint32_t key1, std::uint32_t key2, int remaining, int value, int alpha, int beta,
                    int move) {
  TTBucket& bucket = tableBucket(key1);
  const int age = tableAge();
  // bound type
  int t = value <= alpha ? BOUND_UPPER : value >= beta ? BOUND_LOWER : BOUND_EXACT;
  // entry 0 keeps a deeper result of this search or of this position; anything else replaces it
  // (another process may replace entry 0 meanwhile: then one of the two results is lost, never mixed)
  const TTEntry deep = loadEntry(bucket.entry[0]);
  bool keepDeep = entryDepth(deep) > remaining && (entryAge(deep) == age || deep.lock == key2);
  TTEntry e;
  e.lock = key2;
  e.packed = static_cast<std::int16_t>(static_cast<std::uint16_t>(value * 32 + age));
  e.move = static_cast<std::uint8_t>(move);
  e.info = static_cast<std::uint8_t>(t * 64 + (remaining & 63));
  storeEntry(keepDeep ? bucket.entry[1] : bucket.entry[0], e);
}

void prefetchTable(const EnginePosition& slot, int mover) {
  std::uint32_t key1, key2;
  sideKeys(slot, mover, key1, key2);
  __builtin_prefetch(&tableBucket(key1));
}

void probeTable(const EnginePosition& slot, int mover, int remaining, int alpha, int beta, int& value,
                int& hint) {
  std::uint32_t key1, key2;
  sideKeys(slot, mover, key1, key2);
  probeTableKeys(key1, key2, remaining, alpha, beta, value, hint);
}

void storeTable(const EnginePosition& slot, int mover, int remaining, int value, int alpha, int beta,
                int move) {
  std::uint32_t key1, key2;
  sideKeys(slot, mover, key1, key2);
  storeTableKeys(key1, key2, remaining, value, alpha, beta, move);
}
CORVO_KERNEL_END
