/*
 * Judges one finished run by its exit, its printed text and the form of its refusal, and keeps the
 * score for a reader. runFault gives back the first rule broken, or an empty string; callers may
 * add checks of their own before passing the fault to tallyRun. tallyRun saves the input just for
 * runs with a fault.
 */
#include "tests/sweep/sweep_checks.h"

#include <cstdio>

namespace {
bool hasControlCharacter(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7f) return true;
    // In UTF-8, 0xc2 followed by 0x80 to 0x9f encodes the control characters U+0080 to U+009F; the
    // mask 0xe0 picks out exactly that range of second bytes.
    if (c == 0xc2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xe0) == 0x80) return true;
  }
  return false;
}

bool everyLineStartsWith(const std::string& text, const std::string& prefix) {
  // Empty text fails too, so a refusal without any message counts as a fault.
  if (text.empty() || text.back() != '\n') return false;
  // Steps from one line start to the next: for "a\nb\n" at is 0, then 2, then 4, which is the size
  // and ends the loop.
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
    if (text.compare(at, prefix.size(), prefix) != 0) return false;
  return true;
}
}  // namespace

std::string runFault(const SweepRun& run, const std::string& subcommand) {
  // The order decides which reason is reported: a run that timed out was also killed by a signal,
  // and a sanitizer's report usually comes with an odd exit status.
  if (run.timedOut) return "did not finish in time";
  if (run.signal) return "killed by signal " + std::to_string(run.signal);
  if (run.err.find("Sanitizer") != std::string::npos || run.err.find("runtime error") != std::string::npos)
    return "sanitizer report: " + run.err.substr(0, 300);
  if (run.status != 0 && run.status != 2) return "exit status " + std::to_string(run.status) + ": " + run.err.substr(0, 200);
  if (hasControlCharacter(run.out) || hasControlCharacter(run.err)) return "a raw control character in the output";
  if (run.status == 2) {
    if (!run.out.empty()) return "refused but printed on stdout: " + run.out.substr(0, 200);
    if (!everyLineStartsWith(run.err, subcommand.empty() ? "corvo: " : "corvo " + subcommand)) return "a refusal that does not name its subcommand: " + run.err.substr(0, 200);
  }
  return "";
}

void tallyRun(SweepTally& tally, const SweepRun& run, const std::string& fault, const std::string& input,
              const std::string& findingsFolder) {
  ++tally.runs;
  // Runs that crash or time out count as neither accepted nor refused, so the two may add up to
  // less than runs.
  if (run.status == 0) ++tally.accepted;
  if (run.status == 2) ++tally.refused;
  if (fault.empty()) return;
  // Numbering by the findings so far gives every fault of a reader its own file: solve-file-1,
  // then solve-file-2.
  const std::string name = findingsFolder + "/" + tally.reader + "-" + std::to_string(tally.findings.size() + 1);
  writeFileBytes(name, input);
  tally.findings.push_back(fault + " (input: " + name + ")");
}
