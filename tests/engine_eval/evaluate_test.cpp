#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/board/line_tables.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"
#include "game/lcg_random.h"
#include "tests/engine_eval/eval_fixture.h"
#include "tests/support/board_symmetry.h"
#include "tests/engine_eval/test_worker.h"

using namespace corvo;

namespace {
const char* const START = "...........................OX......XO...........................";

// The pattern score computed straight from the squares, following the pattern definitions (which
// squares, in which digit order), without the line tables.
int digit(const GameBoard& b, int column, int row) { return b.squares[column + 8 * row]; }

int referencePatternEval(const GameBoard& b, int discs) {
  const StageWeights& w = stageWeights[stageOfDiscs[discs]];
  auto lineOf = [&](auto square, int length) {  // square(p) for p = 1…length, p = 1 least significant
    int index = 0, weight = 1;
    for (int p = 1; p <= length; ++p, weight *= 3) {
      const int s = square(p);
      index += b.squares[s] * weight;
    }
    return index;
  };
  auto row = [&](int r) { return lineOf([r](int p) { return (p - 1) + 8 * r; }, 8); };
  auto col = [&](int c) { return lineOf([c](int p) { return c + 8 * (p - 1); }, 8); };
  auto diag = [&](int n) {  // a - b + 7 = n, position min(a, b)
    const int length = 8 - std::abs(n - 7);
    const int a0 = n >= 7 ? n - 6 : 1, b0 = n >= 7 ? 1 : 8 - n;
    return lineOf([=](int p) { return (a0 + p - 2) + 8 * (b0 + p - 2); }, length);
  };
  auto anti = [&](int n) {  // a + b - 2 = n, position ascending with the column
    const int length = 8 - std::abs(n - 7);
    const int a0 = n <= 7 ? 1 : n - 6, b0 = n <= 7 ? n + 1 : 8;
    return lineOf([=](int p) { return (a0 + p - 2) + 8 * (b0 - p); }, length);
  };
  const bool white = b.side == WHITE, even = discs % 2 == 0;
  int s1 = static_cast<int>(w.parityWeight * (white == even ? -16.0f : 16.0f)) +
           static_cast<int>(w.tempoWeight * (white ? 16.0f : -16.0f));
  s1 += w.line36[row(2)] + w.line36[row(5)] + w.line36[col(2)] + w.line36[col(5)];
  s1 += w.line45[row(3)] + w.line45[row(4)] + w.line45[col(3)] + w.line45[col(4)];
  s1 += w.diag8[diag(7)] + w.diag8[anti(7)];
  s1 += w.diag7[diag(6)] + w.diag7[diag(8)] + w.diag7[anti(6)] + w.diag7[anti(8)];
  s1 += w.diag6[diag(5)] + w.diag6[diag(9)] + w.diag6[anti(5)] + w.diag6[anti(9)];
  s1 += w.diag5[diag(4)] + w.diag5[diag(10)] + w.diag5[anti(4)] + w.diag5[anti(10)];

  // Corner blocks: corner, two along its row, then the same columns of the next two rows inwards.
  int s2 = 0;
  const int corners[4][2] = {{0, 0}, {7, 7}, {0, 7}, {7, 0}};  // a1, h8, a8, h1 as (column, row)
  for (const auto& c : corners) {
    const int dc = c[0] == 0 ? 1 : -1, dr = c[1] == 0 ? 1 : -1;
    int index = 0, weight = 1;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k, weight *= 3) index += digit(b, c[0] + dc * k, c[1] + dr * r) * weight;
    s2 += w.corner3x3[index];
  }
  // Edges as (square of position p on the edge, square of position p on the second line).
  int bias = 0;
  for (int e = 0; e < 4; ++e) {
    auto edgeSq = [e](int p) { return e == 0 ? p - 1 : e == 1 ? 56 + p - 1 : e == 2 ? 8 * (p - 1) : 7 + 8 * (p - 1); };
    auto secondSq = [e](int p) { return e == 0 ? 8 + p - 1 : e == 1 ? 48 + p - 1 : e == 2 ? 1 + 8 * (p - 1) : 6 + 8 * (p - 1); };
    const int xNear = b.squares[secondSq(2)], xFar = b.squares[secondSq(7)];
    const bool touched = b.squares[edgeSq(1)] || b.squares[edgeSq(8)] || xNear || xFar;
    if (!touched) {
      int index = 0, weight = 1;
      for (int p = 2; p <= 7; ++p, weight *= 3) index += b.squares[edgeSq(p)] * weight;
      for (int p = 3; p <= 6; ++p, weight *= 3) index += b.squares[secondSq(p)] * weight;
      s2 += w.edgeQuiet[index];
      continue;
    }
    int edge = 0, weight = 1;
    for (int p = 1; p <= 8; ++p, weight *= 3) edge += b.squares[edgeSq(p)] * weight;
    s2 += w.edgeX[edge + xNear * 6561 + xFar * 19683];
    for (int fromEnd = 0; fromEnd < 2; ++fromEnd) {  // the 2×5 from position 1, then from position 8
      int index = 0;
      weight = 1;
      for (int k = 0; k < 5; ++k, weight *= 3) {
        const int p = fromEnd ? 8 - k : 1 + k;
        index += b.squares[edgeSq(p)] * weight + 243 * b.squares[secondSq(p)] * weight;
      }
      s2 += w.corner2x5[index];
    }
    bias += 64;
  }
  return (s1 + 8) / 16 + (s2 + 2) / 4 - bias - 432;
}

std::vector<std::uint8_t> randomWeights(std::uint32_t seed) {
  std::vector<std::uint8_t> file = uniformWeights(0, 0.0f, 0.0f);
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(lcgNext(state) >> 3);
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* block = file.data() + k * WEIGHTS_BLOCK_BYTES;
    writeWeightsFloat(block + offsetof(WeightsBlock, parityWeight), (lcgNext(state) - 16384) / 1000.0f);
    writeWeightsFloat(block + offsetof(WeightsBlock, tempoWeight), (lcgNext(state) - 16384) / 3000.0f);
  }
  return file;
}

int discsOf(const GameBoard& b) {
  int n = 0;
  for (int s = 0; s < 64; ++s) n += b.squares[s] != EMPTY;
  return n;
}
bool bothColours(const GameBoard& b) {
  bool white = false, black = false;
  for (int s = 0; s < 64; ++s) white |= b.squares[s] == WHITE, black |= b.squares[s] == BLACK;
  return white && black;
}

// The pattern score through the engine's line tables and the stage record's table pointers, the way
// evaluation read them before it read its own edge digits at fixed block offsets.
int lineTableReference(const EnginePosition& p) {
  const LineTables& t = lineTables;
  const StageWeights& w = stageWeights[stageOfDiscs[p.discCount]];
  int s1 = w.sideTerms[2 * (p.sideToMove == WHITE) + ((p.discCount & 1) == 0)];
  for (int k : {3, 6}) s1 += w.line36[p.rowIndex[k]] + w.line36[p.colIndex[k]];
  for (int k : {4, 5}) s1 += w.line45[p.rowIndex[k]] + w.line45[p.colIndex[k]];
  s1 += w.diag8[p.diagIndex[7]] + w.diag8[p.antiIndex[7]];
  for (int n : {6, 8}) s1 += w.diag7[p.diagIndex[n]] + w.diag7[p.antiIndex[n]];
  for (int n : {5, 9}) s1 += w.diag6[p.diagIndex[n]] + w.diag6[p.antiIndex[n]];
  for (int n : {4, 10}) s1 += w.diag5[p.diagIndex[n]] + w.diag5[p.antiIndex[n]];
  int s2 = 0;
  for (int c = 0; c < 4; ++c) s2 += w.corner3x3[p.cornerIndex[c]];
  const std::int16_t* mainDiag = t.diagX[p.diagIndex[7]];  // b2, g7
  const std::int16_t* antiDiag = t.diagX[p.antiIndex[7]];  // b7, g2
  const struct {
    int edgeLine, secondLine, xNear, xFar;
  } edges[4] = {{p.rowIndex[1], p.rowIndex[2], mainDiag[0], antiDiag[1]},
                {p.rowIndex[8], p.rowIndex[7], antiDiag[0], mainDiag[1]},
                {p.colIndex[1], p.colIndex[2], mainDiag[0], antiDiag[0]},
                {p.colIndex[8], p.colIndex[7], antiDiag[1], mainDiag[1]}};
  int bias = 0;
  for (int k = 0; k < 4; ++k) {
    const auto& e = edges[k];
    if (!p.edgeTouched[k]) {
      s2 += w.edgeQuiet[t.quietEdge[e.secondLine].secondMiddle + t.quietEdge[e.edgeLine].inner];
      continue;
    }
    const TouchedEdgeIndex& edge = t.touchedEdge[e.edgeLine];
    const TouchedEdgeIndex& second = t.touchedEdge[e.secondLine];
    s2 += w.edgeX[e.edgeLine + e.xNear + 3 * e.xFar] + w.corner2x5[second.high243 + edge.high] +
          w.corner2x5[second.low243 + edge.low];
    bias += 64;
  }
  return (s1 + 8) / 16 + (s2 + 2) / 4 - bias - 432;
}

// Boards of every disc count 4…64 with the discs on random squares: edge, X-square and corner
// combinations that games reach rarely, and every stage record equally often.
std::vector<GameBoard> scatteredBoards(std::uint32_t seed, int perCount) {
  std::vector<GameBoard> boards;
  std::uint32_t state = seed;
  for (int discs = 4; discs <= 64; ++discs) {
    for (int k = 0; k < perCount; ++k) {
      GameBoard b{};
      int order[64];
      for (int s = 0; s < 64; ++s) order[s] = s;
      for (int s = 0; s < discs; ++s) {
        std::swap(order[s], order[s + static_cast<int>(lcgNext(state) % (64 - s))]);
        b.squares[order[s]] = (lcgNext(state) & 1) ? WHITE : BLACK;
      }
      b.side = (lcgNext(state) & 1) ? WHITE : BLACK;
      if (bothColours(b)) boards.push_back(b);
    }
  }
  return boards;
}

// The weights of the shipped archive, as a weights file.
std::vector<std::uint8_t> shippedWeights() {
  std::vector<std::uint8_t> file(WEIGHTS_BUFFER_BYTES);
  std::size_t length = 0;
  const std::string path = std::string(CORVO_SOURCE_DIR) + "/data/Pattern.cvw";
  EXPECT_EQ(readArchiveFile(path.c_str(), file.data(), file.size(), &length, nullptr), ARCHIVE_FOUND);
  EXPECT_EQ(length, WEIGHTS_FILE_BYTES);
  file.resize(WEIGHTS_FILE_BYTES);
  return file;
}
}  // namespace

// Positions without discs of one colour score ±400 whatever the weights, brain, phase or sampling.
TEST(Evaluate, WipeOutsComeFirst) {
  useWeights(randomWeights(7));
  const GameBoard allWhite = boardFromText("...........................OO......OO...........................", BLACK);
  const GameBoard allBlack = boardFromText("...........................XX......XX...........................", WHITE);
  ScratchDirectory scratch;
  for (int brain = 0; brain <= 2; ++brain) {
    for (int phase : {PHASE_MIDGAME, PHASE_ENDGAME}) {
      testWorker().eval.brain = brain;
      testWorker().eval.phase = phase;
      testWorker().eval.sampling = true;
      EXPECT_EQ(evaluate(positionOf(allWhite), testWorker().eval), 400);
      EXPECT_EQ(evaluate(positionOf(allBlack), testWorker().eval), -400);
    }
  }
  testWorker().eval.sampling = false;
  testWorker().eval.brain = BRAIN_FULL;
  testWorker().eval.phase = PHASE_MIDGAME;
}

// With every byte 128 and both floats 0 the biases cancel exactly: 0 whatever the edges hold.
TEST(Evaluate, NeutralWeightsScoreZero) {
  useWeights(uniformWeights(128));
  int touched = 0;
  for (const GameBoard& b : randomGameBoards(11, 30)) {
    if (!bothColours(b)) continue;
    const EnginePosition p = positionOf(b);
    touched += p.edgeTouched[0] + p.edgeTouched[1] + p.edgeTouched[2] + p.edgeTouched[3];
    ASSERT_EQ(evaluate(p, testWorker().eval), 0);
  }
  EXPECT_GT(touched, 0);
}

// Parity: +16 × weight unless WHITE moves on an even or BLACK on an odd disc count; 4 discs with
// parityWeight 1 give S1 = 2832 (+1) for BLACK to move and 2800 (−1) for WHITE.
TEST(Evaluate, ParityAndTempoProducts) {
  struct Case {
    float parity, tempo;
    int side, expected;
  };
  const Case cases[] = {
      {1.0f, 0.0f, BLACK, 1},
      {1.0f, 0.0f, WHITE, -1},
      {0.0f, 1.0f, WHITE, 1},    // tempo +16 for WHITE
      {0.0f, 1.0f, BLACK, -1},
      {-0.53125f, 0.0f, BLACK, 0},  // −8.5 truncates to −8, not −9: (2808 + 8) / 16 = 176
      {-1000.0f, 0.0f, BLACK, -999},  // S1 = −13184: (−13176) / 16 truncates to −823
  };
  for (const Case& c : cases) {
    useWeights(uniformWeights(128, c.parity, c.tempo));
    EXPECT_EQ(evaluate(positionOf(boardFromText(START, c.side)), testWorker().eval), c.expected)
        << c.parity << " " << c.tempo;
  }
}

// Weights from a file may hold any float: NaN counts as 0 and huge values cannot overflow the sums.
TEST(Evaluate, UnreasonableFloatsStayBounded) {
  const GameBoard start = boardFromText(START, BLACK);
  useWeights(uniformWeights(128, std::numeric_limits<float>::quiet_NaN(), 0.0f));
  EXPECT_EQ(evaluate(positionOf(start), testWorker().eval), 0);
  useWeights(uniformWeights(128, std::numeric_limits<float>::infinity(), -3.0e38f));
  const int v = evaluate(positionOf(start), testWorker().eval);
  EXPECT_GT(v, -20000000);
  EXPECT_LT(v, 20000000);
}

// The stage record follows the disc count: a staged file scores like a uniform file of the record's byte.
TEST(Evaluate, StageSelectionAtBoundaries) {
  std::vector<std::uint8_t> staged = uniformWeights(0);
  for (int k = 0; k < LOADED_STAGES; ++k)
    std::fill_n(staged.begin() + k * WEIGHTS_BLOCK_BYTES, offsetof(WeightsBlock, extra85), 100 + 20 * k);
  const int recordByte[STAGE_RECORDS] = {100, 120, 140, 160, 110, 130, 150};
  for (int discs : {12, 20, 21, 25, 26, 32, 33, 38, 39, 45, 46, 51, 52, 64}) {
    GameBoard b{};
    for (int s = 0; s < discs; ++s) b.squares[(s * 37) % 64] = s % 3 == 0 ? WHITE : BLACK;
    b.side = BLACK;
    useWeights(staged);
    const int got = evaluate(positionOf(b), testWorker().eval);
    useWeights(uniformWeights(static_cast<std::uint8_t>(recordByte[stageOfDiscs[discs]])));
    EXPECT_EQ(got, evaluate(positionOf(b), testWorker().eval)) << discs << " discs";
  }
}

// The table-driven evaluation agrees with a from-squares computation of every pattern index.
TEST(Evaluate, AgreesWithPatternGeometry) {
  useWeights(randomWeights(2024));
  int checked = 0;
  for (const GameBoard& b : randomGameBoards(99, 40)) {
    if (!bothColours(b)) continue;
    ASSERT_EQ(evaluate(positionOf(b), testWorker().eval), referencePatternEval(b, discsOf(b)));
    ++checked;
  }
  EXPECT_GT(checked, 2000);
}

// Evaluation agrees with the from-squares pattern indices and with the line-table formula, with the
// shipped weights and with random ones, over game positions and scattered boards of every stage.
TEST(Evaluate, AgreesWithReferencesOnEveryStage) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> weights;
  };
  const Case cases[] = {{"shipped", shippedWeights()}, {"random 31", randomWeights(31)}, {"random 4242", randomWeights(4242)}};
  std::vector<GameBoard> boards = randomGameBoards(123, 60);
  const std::vector<GameBoard> scattered = scatteredBoards(9, 40);
  boards.insert(boards.end(), scattered.begin(), scattered.end());
  for (const Case& c : cases) {
    useWeights(c.weights);
    int perRecord[STAGE_RECORDS] = {};
    int touched = 0, quiet = 0;
    for (const GameBoard& b : boards) {
      if (!bothColours(b)) continue;
      const EnginePosition p = positionOf(b);
      const int v = evaluate(p, testWorker().eval);
      ASSERT_EQ(v, referencePatternEval(b, discsOf(b))) << c.name;
      ASSERT_EQ(v, lineTableReference(p)) << c.name;
      ++perRecord[stageOfDiscs[p.discCount]];
      for (int k = 0; k < 4; ++k) (p.edgeTouched[k] ? touched : quiet) += 1;
    }
    for (int k = 0; k < STAGE_RECORDS; ++k) EXPECT_GT(perRecord[k], 200) << c.name << " record " << k;
    EXPECT_GT(touched, 5000) << c.name;
    EXPECT_GT(quiet, 5000) << c.name;
  }
}

namespace {
// Weights that every symmetry of the board preserves: line patterns equal under reversal, the edge
// patterns under reversal of the edge (swapping its X-squares), the 3×3 block under transposition.
int reversed(int index, int length) {
  int r = 0;
  for (int p = 0; p < length; ++p, index /= 3) r = r * 3 + index % 3;
  return r;
}
int digitAt(int index, int k) {
  while (k-- > 0) index /= 3;
  return index % 3;
}
void symmetrise(std::uint8_t* table, int entries, int (*image)(int)) {
  for (int i = 0; i < entries; ++i) {
    const int j = image(i);
    if (j < i) table[i] = table[j];
  }
}
std::vector<std::uint8_t> symmetricWeights(std::uint32_t seed) {
  std::vector<std::uint8_t> file = randomWeights(seed);
  for (int k = 0; k < LOADED_STAGES; ++k) {
    WeightsBlock* w = reinterpret_cast<WeightsBlock*>(file.data() + k * WEIGHTS_BLOCK_BYTES);
    symmetrise(w->line36, 6561, [](int i) { return reversed(i, 8); });
    symmetrise(w->line45, 6561, [](int i) { return reversed(i, 8); });
    symmetrise(w->diag8, 6561, [](int i) { return reversed(i, 8); });
    symmetrise(w->diag7, 2187, [](int i) { return reversed(i, 7); });
    symmetrise(w->diag6, 729, [](int i) { return reversed(i, 6); });
    symmetrise(w->diag5, 243, [](int i) { return reversed(i, 5); });
    symmetrise(w->edgeX, 59049, [](int i) {
      return reversed(i % 6561, 8) + digitAt(i, 9) * 6561 + digitAt(i, 8) * 19683;
    });
    symmetrise(w->edgeQuiet, 59049, [](int i) { return reversed(i % 729, 6) + 729 * reversed(i / 729, 4); });
    symmetrise(w->corner3x3, 19683, [](int i) {
      int t = 0, weight = 1;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c, weight *= 3) t += digitAt(i, 3 * c + r) * weight;
      return t;
    });
  }
  return file;
}
}  // namespace

// With weights that respect the board's symmetries, all eight images of a position score the same.
TEST(Evaluate, SymmetricWeightsGiveSymmetricScores) {
  useWeights(symmetricWeights(5));
  for (const GameBoard& b : randomGameBoards(3, 12)) {
    if (!bothColours(b)) continue;
    const int v = evaluate(positionOf(b), testWorker().eval);
    for (int symmetry = 1; symmetry < 8; ++symmetry)
      ASSERT_EQ(evaluate(positionOf(transformed(b, symmetry)), testWorker().eval), v) << "symmetry " << symmetry;
  }
}

// The weak brains replace the pattern score in PHASE_MIDGAME only; Random Max draws from this thread.
TEST(Evaluate, BrainsOnlyInMidgame) {
  useWeights(randomWeights(8));
  const EnginePosition p = positionOf(randomGameBoards(4, 1)[30]);
  const int pattern = patternEval(p);
  testWorker().eval.brain = BRAIN_GREEDY;
  EXPECT_EQ(evaluate(p, testWorker().eval), greedyEval(p));
  testWorker().eval.phase = PHASE_ENDGAME;
  EXPECT_EQ(evaluate(p, testWorker().eval), pattern);
  testWorker().eval.phase = PHASE_MIDGAME;
  testWorker().eval.brain = BRAIN_RANDOM_MAX;
  seedThreadRandom(77);
  std::uint32_t mirror = 77;
  const int base = evaluate(p, testWorker().eval) - ((lcgNext(mirror) & 31) - 15);
  EXPECT_EQ(evaluate(p, testWorker().eval), base + ((lcgNext(mirror) & 31) - 15));
  EXPECT_EQ(randomMaxEval(p), base + ((lcgNext(mirror) & 31) - 15));
  testWorker().eval.brain = 7;  // unknown brains play the pattern evaluation
  EXPECT_EQ(evaluate(p, testWorker().eval), pattern);
  testWorker().eval.brain = BRAIN_FULL;
}
