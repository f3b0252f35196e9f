#pragma once
// The self-play tournament: the engine plays pairs of games against itself from fixed 12-move
// openings, the colours exchanged within a pair (P1 has BLACK in the first game), and writes every
// game and the totals to "tourney.txt". With sampling mode on, its evaluations feed the training files.
#include <cstdint>
#include <string>

#include "game/move_list.h"

namespace corvo {

struct Engine;

constexpr const char* TOURNAMENT_OPENINGS_FILE = "outBoards.txt";
constexpr const char* TOURNAMENT_OUTPUT_FILE = "tourney.txt";
constexpr int TOURNAMENT_PAIRS = 820;
constexpr int OPENING_BYTES = 24;  // 12 moves as move text

struct TournamentSettings {
  int pairs = TOURNAMENT_PAIRS;
  int level = 6;
  int endgameDepth = 6;
  std::string openings = TOURNAMENT_OPENINGS_FILE;
  std::string output = TOURNAMENT_OUTPUT_FILE;
  std::uint32_t seed = 1;  // each pair draws from its own stream, seeded from this and its number
  void (*pairStart)(int pair) = nullptr;  // runs before each pair is played (may be null)
};

// What one pair produces; plain bytes so that worker processes can hand it over a pipe.
struct PairResult {
  std::int32_t pair;
  std::int32_t played;  // 1, or 0 when the openings file did not open
  std::int32_t firstBlack, firstWhite, secondBlack, secondWhite;
  std::uint64_t p1Nodes, p2Nodes;  // nodes the searches of each player visited in the pair
  std::uint8_t firstMoves[GAME_LINE_BYTES];  // the record from its first move, zero bytes after the last
  std::uint8_t secondMoves[GAME_LINE_BYTES];
};

struct TournamentTotals {
  int pairs = 0;  // pairs counted
  int p1Discs = 0, p2Discs = 0, p1Wins = 0, p2Wins = 0, distinct = 0;
  std::uint64_t p1Nodes = 0, p2Nodes = 0;
  bool unwritten = false;  // an append to the output failed: the file lacks part of what was played
};

// Whether the openings file opens: the tournament checks it before any pair.
bool openingsFileOpens(const char* path);

// The k-th (1-based) 24-byte opening of path, or the last whole one when it holds fewer, into moves
// (cleared first, current index 12; 0 moves when it holds none). False when the file does not open.
bool readOpeningMoves(const char* path, int k, MoveList& moves);

// The stream of pair k of a tournament seeded with seed.
std::uint32_t pairSeed(std::uint32_t seed, int pair);

// Sets the game settings the tournament plays with (level, endgame depth, fixed depth, thinking mode).
void applyTournamentSettings(const TournamentSettings& settings);

// What playPair and runTournament answer (the window's other tool jobs report the same way).
constexpr int TOURNAMENT_DONE = 1;
constexpr int TOURNAMENT_NO_OPENINGS = 0;
constexpr int TOURNAMENT_STOPPED = -1;

// Plays pair k on the current game (its board shows the games as they go): both games from the
// opening, every move through computeMove. The search state starts clear and the thread's generator
// from pairSeed, so a pair's games depend on the seed and its number alone. TOURNAMENT_NO_OPENINGS without
// an openings file, TOURNAMENT_STOPPED when stopped (currentGame.stopRequested) or the engine gave no
// playable move.
int playPair(Engine& engine, int pair, const TournamentSettings& settings, PairResult& result);

// The pair's text of "tourney.txt" ("Game # k \n" first); adds the pair to totals. A pair that was
// not played gives the header alone.
std::string pairText(const PairResult& result, TournamentTotals& totals);
// The lines appended after the last pair.
std::string tournamentSummary(const TournamentTotals& totals);
// The status box text at the end.
std::string tournamentStatus(const TournamentTotals& totals);

// Appends text to path as one write; true when written.
bool appendText(const char* path, const std::string& text);

// The whole tournament on this thread: creates the output, plays and writes pair after pair, then
// the summary. afterPair (may be null) runs after each written pair with its number. TOURNAMENT_DONE
// when every pair was played (the summary is written), TOURNAMENT_NO_OPENINGS when the openings file
// failed, TOURNAMENT_STOPPED when stopped;
// totals.unwritten tells an output that could not be written.
int runTournament(Engine& engine, const TournamentSettings& settings, TournamentTotals& totals,
                  void (*afterPair)(int pair) = nullptr);

}  // namespace corvo
