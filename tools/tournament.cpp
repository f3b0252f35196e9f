/*
 * Plays pairs of games on the shared currentGame and turns the results into text and totals.
 * runTournament applies the settings, empties the output and then, pair after pair, has playPair
 * fill a PairResult, which pairText formats and adds to the totals before the text is appended.
 * playPair reads the opening, resets the table and the random stream, and runs playGame twice. A
 * caller that uses playPair directly has to call applyTournamentSettings first, because playPair
 * does not set the level itself.
 */
#include "tools/tournament.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "control/game_search.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/engine.h"
#include "game/current_game.h"
#include "game/game_view.h"
#include "game/lcg_random.h"
#include "game/rules.h"
#include "tools/training_file.h"

namespace corvo {

namespace {
// One game from the opening on the current game's board; false when stopped or when the engine's
// answer cannot be played (which would otherwise repeat for ever). nodes[side] gains the nodes of that
// side's searches.
bool playGame(SearchWorker& worker, const MoveList& opening, std::uint8_t* line, int& black, int& white,
              std::uint64_t (&nodes)[3]) {
  CurrentGame& g = currentGame;
  {
    // The lock is held for the changes alone and not during the search, so another thread that
    // takes it to read the position need not wait for a whole move.
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.startBoard = startBoard();
    g.standardStart = g.startBoard;
    g.moves = opening;
    g.board = replayMoveList(g.startBoard, g.moves, g.moves.currentIndex());
    g.previousBoard = g.board;
  }
  while (countLegalMoves(g.board, g.board.side) > 0) {
    const int side = g.board.side;
    const SearchResult result = computeGameMove(worker, gameSearchRequest(side, g.board, false));
    const int s = result.move;
    // Tested before the nodes are added or the move is played, so nothing of an interrupted search
    // enters the game.
    if (g.stopRequested.load()) return false;
    nodes[side] += result.nodes;
    {
      std::lock_guard<std::mutex> lock(g.positionLock);
      if (s < 0 || s > 63 || !playMove(s % 8, s / 8, g.board, &g.moves)) return false;
    }
    if (gameView().redrawBoard) gameView().redrawBoard();  // a queued repaint: the window shows the games
  }
  std::memcpy(line, g.moves.entry(1), GAME_LINE_BYTES);
  const DiscCount d = countDiscs(g.board);
  black = d.black;
  white = d.white;
  return true;
}
}  // namespace

bool openingsFileOpens(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool readOpeningMoves(const char* path, int k, MoveList& moves) {
  std::uint8_t kept[OPENING_BYTES];
  const int found = readNthRecord(path, k, kept, OPENING_BYTES);
  // Returning before the clear leaves moves as it was; a file that opens but holds no whole record
  // goes on and gives an empty list.
  if (found < 0) return false;
  const bool any = found == 1;
  // The whole record is cleared: a shorter game must not keep a longer one's last moves.
  clearMoveList(moves);
  if (any) moves.setEntries(kept, OPENING_BYTES);
  moves.setCurrentIndex(any ? OPENING_BYTES / 2 : 0);
  return true;
}

std::uint32_t pairSeed(std::uint32_t seed, int pair) {
  // The multiplier is odd, so with 32-bit wraparound different pair numbers give different
  // products, and the XOR with one seed keeps them apart.
  std::uint32_t s = seed ^ (static_cast<std::uint32_t>(pair) * 2654435761u);
  lcgNext(s);
  return s;
}

void applyTournamentSettings(const TournamentSettings& settings) {
  CurrentGame& g = currentGame;
  g.level = static_cast<std::uint8_t>(settings.level);
  g.endgameDepth = static_cast<std::uint8_t>(settings.endgameDepth);
  g.timeDependent = false;
  g.thinkingMode = THINK_PLAY;
}

int playPair(Engine& engine, int pair, const TournamentSettings& settings, PairResult& r) {
  // played stays 0 until both games are finished, so after an early return pairText gives no more
  // than the header.
  std::memset(&r, 0, sizeof r);
  r.pair = pair;
  MoveList opening;
  if (!readOpeningMoves(settings.openings.c_str(), pair, opening)) return TOURNAMENT_NO_OPENINGS;
  if (settings.pairStart) settings.pairStart(pair);
  seedThreadRandom(pairSeed(settings.seed, pair));
  // Done once per pair: nothing is cleared here between the two games, which also share one random
  // stream.
  engine.table.clear();
  // Each pair on a worker of its own, so that nothing carries over from the pair before.
  const std::unique_ptr<SearchWorker> worker = std::make_unique<SearchWorker>();
  worker->engine = &engine;
  // P1 has BLACK in the first game, WHITE in the second.
  std::uint64_t first[3] = {}, second[3] = {};
  if (!playGame(*worker, opening, r.firstMoves, r.firstBlack, r.firstWhite, first)) return TOURNAMENT_STOPPED;
  if (!playGame(*worker, opening, r.secondMoves, r.secondBlack, r.secondWhite, second)) return TOURNAMENT_STOPPED;
  r.p1Nodes = first[BLACK] + second[WHITE];
  r.p2Nodes = first[WHITE] + second[BLACK];
  r.played = 1;
  return TOURNAMENT_DONE;
}

std::string pairText(const PairResult& r, TournamentTotals& t) {
  char text[256];
  std::snprintf(text, sizeof text, "Game # %d \n", r.pair);
  std::string out = text;
  if (!r.played) return out;
  int pairP1 = 0, pairP2 = 0;
  // The full fixed length is appended, so the zero bytes after a short game's last move stay in
  // the text. It has to be written by its size, as appendText does, not as a C string.
  out.append(reinterpret_cast<const char*>(r.firstMoves), GAME_LINE_BYTES);
  std::snprintf(text, sizeof text, "\nP1Black: %d P2White: %d \n", r.firstBlack, r.firstWhite);
  out += text;
  t.p1Discs += r.firstBlack;
  t.p2Discs += r.firstWhite;
  if (r.firstBlack > r.firstWhite) ++t.p1Wins, pairP1 = 1;
  if (r.firstBlack < r.firstWhite) ++t.p2Wins, pairP2 = 1;

  out.append(reinterpret_cast<const char*>(r.secondMoves), GAME_LINE_BYTES);
  out += "\n";
  t.p1Discs += r.secondWhite;
  t.p2Discs += r.secondBlack;
  if (r.secondBlack > r.secondWhite) ++t.p2Wins, ++pairP2;
  if (r.secondBlack < r.secondWhite) ++t.p1Wins, ++pairP1;
  // A pair is distinct when exchanging the players changed the disc counts. With BLACK-WHITE 40-24
  // and then 30-34, P1 wins both games, so the line ends in 2-0 and P1 gains 74 discs, P2 54. Two
  // games of 40-24 give one win each and are not distinct.
  if (r.secondBlack == r.firstBlack && r.secondWhite == r.firstWhite) {
    std::snprintf(text, sizeof text, "P1White: %d P2Black: %d  \n", r.secondWhite, r.secondBlack);
  } else {
    ++t.distinct;
    std::snprintf(text, sizeof text, "P1White: %d P2Black: %d  (Distinct %d-%d)\n", r.secondWhite, r.secondBlack,
                  pairP1, pairP2);
  }
  out += text;
  out += "\n";
  t.p1Nodes += r.p1Nodes;
  t.p2Nodes += r.p2Nodes;
  ++t.pairs;
  return out;
}

std::string tournamentSummary(const TournamentTotals& t) {
  char text[512];
  // Ties are what the wins leave of two games per pair: 3 pairs with 3 and 2 wins give 6 - 5 = 1.
  std::snprintf(text, sizeof text,
                "-------- \n\nP1 Nodes: %llu P2 Nodes: %llu\n\nDistinct Pairs: %d \nTotal Discs P1: %d Total Discs P2: %d \n"
                "P1Wins: %d P2Wins: %d Ties: %d \n",
                static_cast<unsigned long long>(t.p1Nodes), static_cast<unsigned long long>(t.p2Nodes), t.distinct, t.p1Discs, t.p2Discs, t.p1Wins, t.p2Wins, 2 * t.pairs - t.p1Wins - t.p2Wins);
  return text;
}

std::string tournamentStatus(const TournamentTotals& t) {
  char text[512];
  std::snprintf(text, sizeof text,
                "Total Pairs: %d Distinct Pairs: %d \r\nDiscs P1: %d Discs P2: %d \r\nP1Wins: %d P2Wins: %d Ties: %d ",
                t.pairs, t.distinct, t.p1Discs, t.p2Discs, t.p1Wins, t.p2Wins, 2 * t.pairs - t.p1Wins - t.p2Wins);
  return text;
}

bool appendText(const char* path, const std::string& text) {
  std::FILE* f = std::fopen(path, "ab");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

int runTournament(Engine& engine, const TournamentSettings& settings, TournamentTotals& totals,
                  void (*afterPair)(int)) {
  applyTournamentSettings(settings);
  const char* out = settings.output.c_str();
  if (std::FILE* f = std::fopen(out, "wb")) std::fclose(f);
  for (int i = 1; i <= settings.pairs; ++i) {
    PairResult r;
    const int played = playPair(engine, i, settings, r);
    if (played == TOURNAMENT_STOPPED) return TOURNAMENT_STOPPED;
    // pairText adds to totals, so it must run just once per pair. The append comes before the
    // openings test, so a pair without an openings file still leaves its header in the output.
    if (!appendText(out, pairText(r, totals))) totals.unwritten = true;
    if (played == TOURNAMENT_NO_OPENINGS) return TOURNAMENT_NO_OPENINGS;
    if (afterPair) afterPair(i);
  }
  if (!appendText(out, tournamentSummary(totals))) totals.unwritten = true;
  return TOURNAMENT_DONE;
}

}  // namespace corvo
