#include "engine/search/transposition_table.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "engine/board/engine_position.h"
#include "engine/board/hash_keys.h"
#include "engine/eval/eval_state.h"
#include "platform/message_report.h"

namespace corvo {

// The table's allocation, and the members outside code calls, are the plain copy's alone
// (engine/board/kernel_set.h).
#if !CORVO_KERNEL_COPY
namespace {

std::atomic<std::size_t> allocationLimit{0};  // engines on other threads may allocate meanwhile

// Probes land anywhere in the table: on 4 KB pages nearly every one misses the TLB as well as the
// cache. The table is aligned to 2 MB and offered to the kernel for huge pages (a hint only).
constexpr std::size_t TABLE_ALIGNMENT = std::size_t{2} << 20;

std::size_t tableBytes(std::uint32_t mask) {
  return (static_cast<std::size_t>(mask) + 1 + TABLE_SPARE_BUCKETS) * sizeof(TTBucket);
}

// Fresh anonymous pages, which the kernel hands out zeroed on first touch: a new table needs no
// clearing, and pages the search never reaches are never made (clearing 32 MB was a fifth of a
// short command's start-up, and the huge pages behind it made that time vary tenfold).
TTBucket* tryAllocate(std::uint32_t mask, bool wantShared) {
  const std::size_t bytes = tableBytes(mask);
  const std::size_t limit = allocationLimit.load(std::memory_order_relaxed);
  if (limit != 0 && bytes > limit) return nullptr;
  if (wantShared) {
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    return static_cast<TTBucket*>(mapped);
  }
  // Mapped with room to spare, then trimmed to an aligned start; the length is page-rounded, so the
  // unmapping in release covers the same pages.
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

void setTableAllocationLimit(std::size_t maxBytes) { allocationLimit.store(maxBytes, std::memory_order_relaxed); }

TranspositionTable::~TranspositionTable() { release(); }

void TranspositionTable::release() {
  if (mapped) ::munmap(table, tableBytes(mask));
  table = builtIn;
  mask = EMERGENCY_MASK;
  shared = false;
  mapped = false;
}

void TranspositionTable::allocate() {
  // size index, clamped
  int s = sizeIndex;
  if (s < 0) s = 0;
  if (s > TABLE_SIZE_INDEX_MAX) s = TABLE_SIZE_INDEX_MAX;
  // free the old table
  release();
  // the chosen size
  std::uint32_t newMask = (std::uint32_t{1} << (TABLE_BASE_BITS + s)) - 1;
  TTBucket* newTable = tryAllocate(newMask, wantShared);
  // the 4 MB fallback, then the built-in one
  if (!newTable) {
    showMessageBox("Error Allocating Hash Table", "Error");
    newMask = (std::uint32_t{1} << TABLE_BASE_BITS) - 1;
    newTable = tryAllocate(newMask, wantShared);
  }
  mapped = newTable != nullptr;
  if (!newTable) {
    newMask = EMERGENCY_MASK;
    newTable = builtIn;
  }
  table = newTable;
  mask = newMask;
  shared = mapped && wantShared;
  // a mapped table is zero already; the built-in one may hold an earlier table's entries
  if (!mapped) clear();
}

void TranspositionTable::clear() {
  std::size_t buckets = static_cast<std::size_t>(mask) + 1 + TABLE_SPARE_BUCKETS;
  std::memset(static_cast<void*>(table), 0, buckets * sizeof(TTBucket));
}

// The plain copy's members pass on to the functions below, of which every copy has its own.
int TranspositionTable::age() const { return tableAge(*this); }
void TranspositionTable::advanceAge() { __atomic_store_n(&currentAge, (age() + 1) & 15, __ATOMIC_RELAXED); }
bool TranspositionTable::find(std::uint32_t key1, std::uint32_t key2, TTEntry& found) const {
  return tableFind(*this, key1, key2, found);
}
void TranspositionTable::probeKeys(std::uint32_t key1, std::uint32_t key2, int remaining, int alpha, int beta,
                                   int& value, int& hint, int phase) const {
  tableProbeKeys(*this, key1, key2, remaining, alpha, beta, value, hint, phase);
}
void TranspositionTable::storeKeys(std::uint32_t key1, std::uint32_t key2, int remaining, int value, int alpha,
                                   int beta, int move) {
  tableStoreKeys(*this, key1, key2, remaining, value, alpha, beta, move);
}
void TranspositionTable::prefetch(const EnginePosition& slot, int mover) const { tablePrefetch(*this, slot, mover); }
void TranspositionTable::probe(const EnginePosition& slot, int mover, int remaining, int alpha, int beta,
                               int& value, int& hint, int phase) const {
  tableProbe(*this, slot, mover, remaining, alpha, beta, value, hint, phase);
}
void TranspositionTable::store(const EnginePosition& slot, int mover, int remaining, int value, int alpha,
                               int beta, int move) {
  tableStore(*this, slot, mover, remaining, value, alpha, beta, move);
}
#endif

CORVO_KERNEL_BEGIN
// Searches on other threads read the age while one starts: one word, read and written whole (two
// searches starting at once may age the table by one step instead of two, which does no harm). The
// builtins, not std::atomic_ref: its members would be one symbol for every copy.
int tableAge(const TranspositionTable& t) { return __atomic_load_n(&t.currentAge, __ATOMIC_RELAXED); }

bool tableFind(const TranspositionTable& t, std::uint32_t key1, std::uint32_t key2, TTEntry& found) {
  const TTBucket& b = tableBucket(t, key1);
  found = loadEntry(b.entry[0]);
  if (found.lock == key2) return true;
  found = loadEntry(b.entry[1]);
  return found.lock == key2;
}

void tableProbeKeys(const TranspositionTable& table, std::uint32_t key1, std::uint32_t key2, int remaining, int alpha,
                    int beta, int& value, int& hint, int phase) {
  // entry 0 first; entry 1 only when entry 0 holds another position
  TTEntry e;
  if (!tableFind(table, key1, key2, e)) {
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

void tableStoreKeys(TranspositionTable& table, std::uint32_t key1, std::uint32_t key2, int remaining, int value,
                    int alpha, int beta, int move) {
  TTBucket& b = tableBucket(table, key1);
  const int now = tableAge(table);
  // bound type
  int t = value <= alpha ? BOUND_UPPER : value >= beta ? BOUND_LOWER : BOUND_EXACT;
  // entry 0 keeps a deeper result of this search or of this position; anything else replaces it
  // (another process may replace entry 0 meanwhile: then one of the two results is lost, never mixed)
  const TTEntry deep = loadEntry(b.entry[0]);
  bool keepDeep = entryDepth(deep) > remaining && (entryAge(deep) == now || deep.lock == key2);
  TTEntry e;
  e.lock = key2;
  e.packed = static_cast<std::int16_t>(static_cast<std::uint16_t>(value * 32 + now));
  e.move = static_cast<std::uint8_t>(move);
  e.info = static_cast<std::uint8_t>(t * 64 + (remaining & 63));
  storeEntry(keepDeep ? b.entry[1] : b.entry[0], e);
}

void tablePrefetch(const TranspositionTable& table, const EnginePosition& slot, int mover) {
  std::uint32_t key1, key2;
  sideKeys(slot, mover, key1, key2);
  __builtin_prefetch(&tableBucket(table, key1));
}

void tableProbe(const TranspositionTable& table, const EnginePosition& slot, int mover, int remaining, int alpha,
                int beta, int& value, int& hint, int phase) {
  std::uint32_t key1, key2;
  sideKeys(slot, mover, key1, key2);
  tableProbeKeys(table, key1, key2, remaining, alpha, beta, value, hint, phase);
}

void tableStore(TranspositionTable& table, const EnginePosition& slot, int mover, int remaining, int value, int alpha,
                int beta, int move) {
  std::uint32_t key1, key2;
  sideKeys(slot, mover, key1, key2);
  tableStoreKeys(table, key1, key2, remaining, value, alpha, beta, move);
}
CORVO_KERNEL_END

}  // namespace corvo
