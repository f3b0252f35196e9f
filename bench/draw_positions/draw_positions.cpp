// Draws endgame positions from WTHOR games for measuring the exact solver, reproducibly: the games of
// one year shuffled by a seeded generator, each taken where it first has the wanted number of empty
// squares. Prints o-x lines (corvo solve's input) with the game and, where the file's theoretical
// score was computed at that many empties, the score for the side to move as a comment.
//
//   corvo_draw_positions WTHOR_DIR --year Y --empties E[-F] [--count N] [--seed S]
//                        [--min-score A] [--max-score B]
//
// With a range of empties the positions cycle through E…F. --min-score/--max-score keep only
// positions whose theoretical |score| lies in A…B (so they need E = the file's depth, usually 22).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/wthor.h"

using namespace corvo;

namespace {

struct Options {
  std::string folder;
  int year = 2020;
  int minEmpties = 24, maxEmpties = 24;
  int count = 20;
  unsigned seed = 1;
  int minScore = -1, maxScore = 64;
};

bool parseOptions(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  o.folder = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    const char* name = argv[i];
    const char* value = argv[i + 1];
    if (!std::strcmp(name, "--year")) {
      o.year = std::atoi(value);
    } else if (!std::strcmp(name, "--empties")) {
      if (std::sscanf(value, "%d-%d", &o.minEmpties, &o.maxEmpties) == 1) o.maxEmpties = o.minEmpties;
    } else if (!std::strcmp(name, "--count")) {
      o.count = std::atoi(value);
    } else if (!std::strcmp(name, "--seed")) {
      o.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    } else if (!std::strcmp(name, "--min-score")) {
      o.minScore = std::atoi(value);
    } else if (!std::strcmp(name, "--max-score")) {
      o.maxScore = std::atoi(value);
    } else {
      return false;
    }
  }
  return (argc % 2) == 0 && o.minEmpties >= 1 && o.maxEmpties <= 59 && o.minEmpties <= o.maxEmpties;
}

int emptiesOf(const GameBoard& b) {
  int n = 0;
  for (int i = 0; i < 64; ++i) n += b.squares[i] == EMPTY;
  return n;
}

std::string positionLine(const GameBoard& b) {
  std::string s;
  for (int i = 0; i < 64; ++i) s += b.squares[i] == BLACK ? 'X' : b.squares[i] == WHITE ? 'O' : '-';
  s += b.side == BLACK ? " X" : " O";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: corvo_draw_positions WTHOR_DIR --year Y --empties E[-F] [--count N] [--seed S] "
                 "[--min-score A] [--max-score B]\n");
    return 2;
  }
  WthorFile file;
  std::string error;
  if (readWthorFile(o.folder + "/WTH_" + std::to_string(o.year) + ".wtb", file, error) != 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Fisher-Yates on the raw 32-bit outputs: std::mt19937's sequence is fixed by the standard, the
  // library's distributions are not.
  std::mt19937 gen(o.seed);
  std::vector<int> order(file.games.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[gen() % i]);

  const bool filtered = o.minScore > 0 || o.maxScore < 64;
  int drawn = 0;
  for (int index : order) {
    if (drawn == o.count) break;
    const int wanted = o.minEmpties + drawn % (o.maxEmpties - o.minEmpties + 1);
    const WthorGame& g = file.games[index];
    GameBoard found{};
    bool have = false;
    replayWthorGame(g, [&](const GameBoard& b, int) {
      if (!have && emptiesOf(b) == wanted) {
        found = b;
        have = true;
      }
    });
    if (!have) continue;
    const bool scored = wanted == file.theoreticalDepth;
    // the file's score is black's discs with empties to the winner
    const int blackScore = 2 * g.theoreticalScore - 64;
    const int score = found.side == BLACK ? blackScore : -blackScore;
    if (filtered && (!scored || std::abs(score) < o.minScore || std::abs(score) > o.maxScore)) continue;
    std::printf("%s; WTHOR %d game %d, %d empties", positionLine(found).c_str(), o.year, index + 1, wanted);
    if (scored) std::printf(", theoretical %+d", score);
    std::printf("\n");
    ++drawn;
  }
  if (drawn < o.count) std::fprintf(stderr, "only %d positions found\n", drawn);
  return drawn == o.count ? 0 : 1;
}
