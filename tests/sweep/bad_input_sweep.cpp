// The bad-input sweep: every reader corvo reaches gets its valid inputs and mutations of them, and
// every run is checked (no crash, hang or sanitizer report; refusals with status 2, one named line
// and the output untouched; accepted games that replay and read back the same). Prints a table per
// reader and each finding; exits 1 when there is one.
//   bad_input_sweep [--runs N] [--seed S] [--folder DIR] [--corvo PATH]
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "tests/sweep/input_mutator.h"
#include "tests/sweep/sweep_readers.h"

namespace {
struct Options {
  int runs = 300;  // mutated inputs per reader, besides its seeds and every cut of the first
  unsigned seed = 1;
  std::string folder = CORVO_BINARY_DIR;
  std::string corvo = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo";
};

bool readOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--runs")) o.runs = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed")) o.seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (!std::strcmp(argv[i], "--folder")) o.folder = argv[i + 1];
    else if (!std::strcmp(argv[i], "--corvo")) o.corvo = argv[i + 1];
    else return false;
  }
  return argc % 2 == 1 && o.runs >= 0;
}

void sweepReader(const SweepReader& reader, const SweepContext& context, const Options& o, SweepTally& tally) {
  std::mt19937 rng(o.seed);
  for (const std::string& seed : reader.seeds) reader.check(context, tally, seed);
  // every cut of the first seed, byte by byte for short ones
  const std::string& first = reader.seeds.front();
  const std::size_t step = first.size() > 2000 ? first.size() / 500 : 1;
  for (std::size_t n = 0; n < first.size(); n += step) reader.check(context, tally, first.substr(0, n));
  for (int i = 0; i < o.runs; ++i) {
    const std::string& seed = reader.seeds[rng() % reader.seeds.size()];
    reader.check(context, tally, mutateInput(seed, reader.tokens, rng));
  }
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!readOptions(argc, argv, o)) {
    std::fprintf(stderr, "usage: bad_input_sweep [--runs N] [--seed S] [--folder DIR] [--corvo PATH]\n");
    return 2;
  }
  std::string work = o.folder + "/sweep-XXXXXX";
  if (!mkdtemp(work.data())) {
    std::perror("bad_input_sweep: cannot make a working folder");
    return 2;
  }
  SweepContext context{o.corvo, work, work + "/findings"};
  std::string makeFindings = "mkdir -p '" + context.findings + "'";
  if (std::system(makeFindings.c_str()) != 0) return 2;

  std::printf("%-12s %8s %9s %8s %9s\n", "reader", "runs", "accepted", "refused", "findings");
  int findings = 0;
  for (const SweepReader& reader : sweepReaders()) {
    SweepTally tally;
    tally.reader = reader.name;
    sweepReader(reader, context, o, tally);
    std::printf("%-12s %8d %9d %8d %9zu\n", reader.name, tally.runs, tally.accepted, tally.refused, tally.findings.size());
    for (const std::string& f : tally.findings) std::printf("  %s\n", f.c_str());
    std::fflush(stdout);
    findings += static_cast<int>(tally.findings.size());
  }
  if (findings == 0) {
    std::printf("nothing to report\n");
    std::system(("rm -rf '" + work + "'").c_str());
    return 0;
  }
  std::printf("%d findings; inputs kept in %s\n", findings, context.findings.c_str());
  return 1;
}
