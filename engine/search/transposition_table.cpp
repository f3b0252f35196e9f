#include "engine/search/transposition_table.h"

#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "engine/board/engine_position.h"
#include "engine/board/hash_keys.h"
#include "engine/eval/eval_state.h"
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
bool tableMapped = false;  // the current table came from mmap, not the emergency table

std::size_t tableBytes(std::uint32_t mask) {
  return (static_cast<std::size_t>(mask) + 1 + TABLE_SPARE_BUCKETS) * sizeof(TTBucket);
}

void freeTable() {
  if (tableMapped) ::munmap(tableState.table, tableBytes(tableState.mask));
  tableState.table = emergencyTable;
  tableState.mask = EMERGENCY_MASK;
  tableState.shared = false;
  tableMapped = false;
}

// Fresh anonymous pages, which the kernel hands out zeroed on first touch: a new table needs no
// clearing, and pages the search never reaches are never made (clearing 32 MB was a fifth of a
// short command's start-up, and the huge pages behind it made that time vary tenfold).
TTBucket* tryAllocate(std::uint32_t mask) {
  const std::size_t bytes = tableBytes(mask);
  if (allocationLimit != 0 && bytes > allocationLimit) return nullptr;
  if (wantShared) {
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    return static_cast<TTBucket*>(mapped);
  }
  // Mapped with room to spare, then trimmed to an aligned start; the length is page-rounded, so the
  // unmapping in freeTable covers the same pages.
  const std::size_t spare = TABLE_ALIGNMENT;
  void* mapped = ::mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + TABLE_ALIGNMENT - 1) & ~(std::uintptr_t{TABLE_ALIGNMENT} - 1);
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t end = (aligned + bytes + page - 1) & ~(std::uintptr_t{page} - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (start + bytes + spare > end) ::munmap(reinterpret_cast<void*>(end), start + bytes + spare - end);
  void* table = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(table, bytes, MADV_HUGEPAGE);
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
  }
  tableMapped = table != nullptr;
  if (!table) {
    mask = EMERGENCY_MASK;
    table = emergencyTable;
  }
  tableState.table = table;
  tableState.mask = mask;
  tableState.shared = tableMapped && wantShared;
  // a mapped table is zero already; the built-in one may hold an earlier table's entries
  if (!tableMapped) clearTable();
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
                    int& hint, int phase) {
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
  if ((d > 3 && phase != PHASE_ENDGAME) || d >= 8) hint = e.move;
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
                int& hint, int phase) {
  std::uint32_t key1, key2;
  sideKeys(slot, mover, key1, key2);
  probeTableKeys(key1, key2, remaining, alpha, beta, value, hint, phase);
}

void storeTable(const EnginePosition& slot, int mover, int remaining, int value, int alpha, int beta,
                int move) {
  std::uint32_t key1, key2;
  sideKeys(slot, mover, key1, key2);
  storeTableKeys(key1, key2, remaining, value, alpha, beta, move);
}
CORVO_KERNEL_END
