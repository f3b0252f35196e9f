// corvo book build / check. Both search in worker processes and keep every result in a work folder, so
// a run that is stopped resumes; the weights are those the engine loads from the working folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/corvo/book_build.h"
#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "engine/eval/weights_archive.h"
#include "engine/search/book.h"
#include "engine/search/transposition_table.h"
#include "files/wthor.h"
#include "platform/worker_pool.h"
#include "tools/bookgen/book_check.h"
#include "tools/bookgen/book_line.h"
#include "tools/bookgen/book_tree.h"
#include "tools/bookgen/book_values.h"
#include "tools/bookgen/book_verify.h"
#include "tools/bookgen/search_farm.h"

namespace corvo {

namespace {
constexpr const char* NAME = "book";
// A full command name for the messages of readArguments and argumentError; commandError gets the
// plain NAME instead, so those messages start with "corvo book:".
constexpr const char* BUILD = "book build";
constexpr const char* CHECK = "book check";
constexpr int MAX_DEPTH = 30;

// What build and check share: the work folder, the depth of the searches and the worker processes.
constexpr ArgumentSpec WORK_OPTION{"--work", ARGUMENT_TEXT, "DIR", "the work folder that keeps every search", 0, 0,
                                   nullptr, true};
// The spec carries no default, because the two commands differ: without --depth, build searches at
// 12 and check at 14.
constexpr ArgumentSpec DEPTH_OPTION{"--depth", ARGUMENT_NUMBER, "N", "a search depth: 1 to 30", 1, MAX_DEPTH};

// Each name is the index of its option both in BUILD_ARGUMENTS and in the values read from it, so
// the two lists must keep the same order. An option added to one only shifts the later ones onto
// the wrong fields. BUILD_COUNT stays last, as it sizes both arrays.
enum { WTHOR, WORK, OUT, DEPTH, CONFIRM_DEPTH, VERIFY_DEPTH, JOBS, MAX_RECORDS, MIN_GAMES, MAX_PLIES, FROM_YEAR, MAX_LOSS,
       BUILD_COUNT };
const ArgumentSpec BUILD_ARGUMENTS[BUILD_COUNT] = {
    {"--wthor", ARGUMENT_TEXT, "DIR", "a folder of WTHOR game files", 0, 0, nullptr, true},
    WORK_OPTION,
    {"--out", ARGUMENT_TEXT, "FILE", "the book file to write", 0, 0, nullptr, true},
    DEPTH_OPTION,
    {"--confirm-depth", ARGUMENT_NUMBER, "N", "a search depth: 0 (none) to 30", 0, MAX_DEPTH},
    {"--verify-depth", ARGUMENT_NUMBER, "N", "a search depth: 0 (none) to 30", 0, MAX_DEPTH},
    JOBS_OPTION,
    {"--max-records", ARGUMENT_NUMBER, "N", "a number of book records: 1 to the book's capacity", 1, BOOK_CAPACITY},
    {"--min-games", ARGUMENT_NUMBER, "N", "a number of games: 1 to 10000000", 1, 10000000},
    {"--max-plies", ARGUMENT_NUMBER, "N", "a number of moves: 1 to 41", 1, 41},
    FROM_YEAR_OPTION,
    {"--max-loss", ARGUMENT_REAL, "DISCS", "a loss in discs: 0 to 64", 0, 64},
};

// The same pairing as for build: the order here must match CHECK_ARGUMENTS, and CHECK_COUNT stays
// last.
enum { CHECK_FILE, CHECK_WORK, CHECK_DEPTH, CHECK_SAMPLE, CHECK_JOBS, CHECK_COUNT };
const ArgumentSpec CHECK_ARGUMENTS[CHECK_COUNT] = {
    {"FILE", ARGUMENT_TEXT, "", "a book file", 0, 0, nullptr, true},
    WORK_OPTION,
    DEPTH_OPTION,
    {"--sample", ARGUMENT_NUMBER, "N", "every how many positions to check: 1 to 1000000", 1, 1000000},
    JOBS_OPTION,
};

// Uses the steady clock, so a change of the system time during a long run can't distort the
// figure.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The initial values are the defaults of options that were not given. The three paths have none,
// since their options are marked as required.
struct BuildArguments {
  const char* wthor = nullptr;
  const char* work = nullptr;
  const char* out = nullptr;
  int depth = 12;
  int confirmDepth = -1;  // -1: depth - 2; 0: none
  int verifyDepth = -1;   // -1: depth + 2; 0: none
  int jobs = defaultJobs();
  // Held in whole tenths of a disc, so 20 means 2.0 discs; each use divides by 10.0 again.
  int maxLossTenths = 20;
  BookTreeOptions tree;
};

// Fills the arguments, then settles the two depths that depend on --depth, which therefore has to
// be taken first. After a true return neither extra depth is negative: each is 0 or a real search
// depth.
bool parseBuild(int argc, char** argv, BuildArguments& a) {
  ArgumentValue v[BUILD_COUNT];
  if (!readArguments(BUILD, BUILD_ARGUMENTS, BUILD_COUNT, argc, argv, v)) return false;
  a.wthor = v[WTHOR].text;
  a.work = v[WORK].text;
  a.out = v[OUT].text;
  takeNumber(v[DEPTH], a.depth);
  takeNumber(v[CONFIRM_DEPTH], a.confirmDepth);
  takeNumber(v[VERIFY_DEPTH], a.verifyDepth);
  a.jobs = workerCount(v[JOBS], a.jobs);
  takeNumber(v[MAX_RECORDS], a.tree.maxRecords);
  takeNumber(v[MIN_GAMES], a.tree.minGames);
  takeNumber(v[MAX_PLIES], a.tree.maxPlies);
  takeNumber(v[FROM_YEAR], a.tree.fromYear);
  // Adding 0.5 before the cast rounds to the nearest tenth: 1.26 becomes 12.6, then 13.1, and is
  // kept as 13, a limit of 1.3 discs.
  if (v[MAX_LOSS].given) a.maxLossTenths = static_cast<int>(v[MAX_LOSS].real * 10 + 0.5);
  // Only the -1 of an option not given is replaced, so an explicit 0 still means none. Depth 12
  // gives 10 here; depth 1 or 2 gives 0, which drops the confirming searches.
  if (a.confirmDepth < 0) a.confirmDepth = a.depth > 2 ? a.depth - 2 : 0;
  if (a.verifyDepth < 0) a.verifyDepth = std::min(MAX_DEPTH, a.depth + 2);
  // The comma operator drops argumentError's status and returns false, which the caller turns into
  // EXIT_BAD_INPUT. A confirm depth of 0 passes, because --depth is at least 1.
  if (a.confirmDepth >= a.depth) return argumentError(BUILD, "--confirm-depth", "must be below --depth"), false;
  if (a.verifyDepth != 0 && a.verifyDepth <= a.depth)
    return argumentError(BUILD, "--verify-depth", "must be 0 (none) or above --depth"), false;
  return true;
}
}  // namespace

// Reads the games, builds the tree of positions, searches each of them, then fits, verifies and
// writes the book. The file at --out is written only near the end, so an error before that returns
// without touching it.
int runBookBuild(int argc, char** argv) {
  BuildArguments a;
  if (!parseBuild(argc, argv, a)) return EXIT_BAD_INPUT;
  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  std::string error;
  auto start = std::chrono::steady_clock::now();
  // files stays alive to the end of the function, beyond the move lists that gamesOf makes from
  // it.
  std::vector<WthorFile> files;
  if (!readWthorFolder(a.wthor, files, error)) return commandError(NAME, error.c_str());
  const std::vector<MoveList> games = gamesOf(files, a.tree.fromYear);
  BookTree tree;
  if (!buildBookTree(games, a.tree, tree, error)) return commandError(NAME, error.c_str());
  std::fprintf(stderr, "book: %d games; %zu positions reached by at least %d of them within %d moves, %d played replies (%.1f s)\n",
               tree.games, tree.nodes.size(), tree.minGames, a.tree.maxPlies, tree.edges, secondsSince(start));

  start = std::chrono::steady_clock::now();
  // Every node at the depth, and again at the shallower depth that confirms the replies kept.
  std::vector<SearchTask> tasks;
  // The order of the tasks is what ties results to nodes later: first every node at the main
  // depth, then every node again, in the same order, at the confirming one. With a confirm depth
  // of 0 the second round adds nothing.
  for (int depth : {a.depth, a.confirmDepth}) {
    if (depth <= 0) continue;
    for (const BookNode& node : tree.nodes) {
      tasks.push_back(SearchTask{bookLineText(node.key), node.board, depthForPly(node.ply, depth)});
    }
  }
  // The same farm settings serve the first searches and those of the verification, so both use one
  // work folder and one stamp of the weights file.
  const FarmOptions farm{a.work, weightsStamp(WEIGHTS_ARCHIVE_FILE), a.jobs, 10};
  std::fprintf(stderr, "book: searching every position at depth %d and %d (or one deeper) with %d workers, weights %s\n",
               a.depth, a.confirmDepth, a.jobs, farm.stamp.c_str());
  std::vector<PositionValue> values;
  if (!searchAll(sessionEngine(), tasks, farm, values, error)) return commandError(NAME, error.c_str());
  std::fprintf(stderr, "book: searches done (%.1f s)\n", secondsSince(start));
  // With N nodes, values[i] belongs to node i and values[N + i] to the same node at the confirming
  // depth. The tail has to be copied before the resize below cuts it off; without confirming
  // searches it is empty.
  std::vector<PositionValue> confirm(values.begin() + static_cast<long>(tree.nodes.size()), values.end());
  values.resize(tree.nodes.size());

  // Verification can add records (deeper best moves the games missed): past the limit, the threshold of
  // games rises and the smaller book is verified again, mostly from the searches already made.
  BookValues book;
  BookTree kept;
  BookVerification verified;
  // Lets verifyBook ask for searches without knowing the engine or the farm. It captures by
  // reference, so it must not outlive this function.
  const SearchBatch search = [&](const std::vector<SearchTask>& batch, std::vector<PositionValue>& found,
                                 std::string& why) { return searchAll(sessionEngine(), batch, farm, found, why); };
  // Carries the games threshold from one round to the next: fitBook is given the last value and
  // returns the one it settled on.
  int minGames = 0;
  // Each round fits a book and verifies it. If fitBook settles on 5 games and verification then
  // pushes the entries over maxRecords, the next round starts from 6. The loop ends as soon as the
  // verified book is within the limit, or after one fit when verification is off.
  for (;;) {
    minGames = fitBook(tree, values, confirm, a.tree.maxRecords, a.maxLossTenths / 10.0, kept, book, minGames);
    if (a.verifyDepth == 0) break;
    start = std::chrono::steady_clock::now();
    std::fprintf(stderr, "book: verifying %zu replies at depth %d (or one deeper), each reply one ply less deep\n",
                 book.entries.size(), a.verifyDepth);
    // Works on book.entries in place: the count tested below is the one after replies were left
    // out and better moves added.
    if (!verifyBook(book.entries, &kept, a.verifyDepth, a.maxLossTenths / 10.0, search, verified, error))
      return commandError(NAME, error.c_str());
    std::fprintf(stderr, "book: verified (%.1f s): %d replies left out, %d deeper best moves added (%d more left out), "
                 "%d positions without a best reply\n",
                 secondsSince(start), verified.leftOut, verified.added, verified.addedLeftOut, verified.withoutBest);
    if (book.entries.size() <= static_cast<std::size_t>(a.tree.maxRecords)) break;
    // Without this step the next round would ask fitBook for the same threshold again.
    ++minGames;
  }
  int deepest = 0;
  for (const BookNode& node : kept.nodes) deepest = std::max(deepest, node.ply);
  std::fprintf(stderr, "book: %zu positions reached by at least %d games fit in %d records; the longest line has %d moves\n",
               kept.nodes.size(), minGames, a.tree.maxRecords, deepest);
  int own = 0;
  // An entry with no games behind it was not taken from the tournaments; the summary counts it as
  // the engine's own move.
  for (const BookEntry& e : book.entries) own += e.games == 0;
  if (!writeBookEntries(book.entries, a.out, error)) return commandError(NAME, error.c_str());
  // Loads the finished file through the engine's own reader as a check of what was written. The
  // book object is created on the heap and released at the end of this statement.
  const int loaded = std::make_unique<OpeningBook>()->load(a.out);
  std::printf("%d records written to %s (%d of them the engine's own moves; %d replies more than %.1f discs behind "
              "left out, %d more by the verification at depth %d); the book reads back %d records\n",
              static_cast<int>(book.entries.size()), a.out, own, book.leftOut, a.maxLossTenths / 10.0,
              verified.leftOut + verified.addedLeftOut, a.verifyDepth, loaded);
  // A count that differs from the entries written gives status 1, though the file stays in place.
  return loaded == static_cast<int>(book.entries.size()) ? 0 : 1;
}

// Searches a sample of the book's replies again and prints how far they fall behind the best move.
// The replies' quality doesn't affect the exit status: it is 0 whenever the check itself could
// run.
int runBookCheck(int argc, char** argv) {
  ArgumentValue v[CHECK_COUNT];
  if (!readArguments(CHECK, CHECK_ARGUMENTS, CHECK_COUNT, argc, argv, v)) return EXIT_BAD_INPUT;
  const char* path = v[CHECK_FILE].text;
  const char* work = v[CHECK_WORK].text;
  const int depth = v[CHECK_DEPTH].given ? static_cast<int>(v[CHECK_DEPTH].number) : 14;
  const int sample = v[CHECK_SAMPLE].given ? static_cast<int>(v[CHECK_SAMPLE].number) : 1;
  const int jobs = workerCount(v[CHECK_JOBS], defaultJobs());
  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  const auto start = std::chrono::steady_clock::now();
  const FarmOptions farm{work, weightsStamp(WEIGHTS_ARCHIVE_FILE), jobs, 10};
  BookCheck check;
  std::string error;
  if (!checkBook(sessionEngine(), path, depth, sample, farm, check, error)) return commandError(NAME, error.c_str());
  double total = 0;
  for (const ReplyCheck& r : check.replies) total += r.lossDiscs;
  // Kept as a double for the divisions below; the tests on count print zeros instead of dividing
  // by zero when no reply was checked.
  const double count = static_cast<double>(check.replies.size());
  std::printf("%d replies at %d positions searched again at depth %d (weights %s, %.0f s)\n"
              "within 2 discs of the best move: %d (%.1f %%); mean loss %.2f discs; worst %.2f discs (%s, value %d)\n",
              static_cast<int>(check.replies.size()), check.positions, depth, farm.stamp.c_str(), secondsSince(start),
              check.withinTwo, count > 0 ? 100.0 * check.withinTwo / count : 0.0, count > 0 ? total / count : 0.0,
              check.worst.lossDiscs, check.worst.line.c_str(), check.worst.digit);
  // By rank: 2 the best replies of their position, 1 the second rank.
  for (int rank = 2; rank >= 1; --rank) {
    int n = 0, within = 0;
    for (const ReplyCheck& r : check.replies) {
      // The sign is ignored, so digits 2 and -2 both count under rank 2. A reply with any other
      // digit appears in neither row, so the two rows need not add up to the total above.
      if (std::abs(r.digit) != rank) continue;
      ++n;
      within += r.lossDiscs <= 2.0;
    }
    std::printf("value ±%d: %d replies, %d within 2 discs (%.1f %%)\n", rank, n, within,
                n ? 100.0 * within / n : 0.0);
  }
  return 0;
}

}  // namespace corvo
