#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/move_list.h"
#include "game/rules.h"
#include "tests/tools/tools_fixture.h"
#include "tools/tournament.h"
#include "tools/tournament_openings.h"

using namespace corvo;

namespace {
WthorGame gameOf(const char* moves) {
  WthorGame g{};
  g.moveCount = static_cast<int>(std::strlen(moves) / 2);
  for (int i = 0; i < g.moveCount; ++i) g.moves[i] = static_cast<std::int8_t>((moves[2 * i] - 'a') + 8 * (moves[2 * i + 1] - '1'));
  return g;
}

// Every opening of a file replays legally through its twelve moves.
void expectPlayable(const std::string& path, int openings) {
  for (int k = 1; k <= openings; ++k) {
    MoveList m;
    ASSERT_TRUE(readOpeningMoves(path.c_str(), k, m));
    ASSERT_EQ(moveListLength(m), OPENING_MOVES) << k;
    GameBoard b = startBoard();
    for (int i = 1; i <= OPENING_MOVES; ++i) {
      const char* e = m.entry(i);
      if (countLegalMoves(b, b.side) == 0) b.side = static_cast<std::uint8_t>(opponentOf(b.side));
      ASSERT_TRUE(playMove(e[0] - 'a', e[1] - '1', b, nullptr)) << k << " move " << i;
    }
  }
}
}  // namespace

// A line and its mirror images are one opening, written from f5; the most played comes first, ties in
// text order; short or illegal games and lines played too rarely are left out.
TEST(TournamentOpenings, DistinctLinesMostPlayedFirst) {
  const char* A = "f5d6c3d3c4f4f6f3e6e7d7c5";
  const char* A_MIRRORED = "e6f4c3c4d3d6f6c6f5g5g4e3";  // A on the a1-h8 diagonal
  const char* B = "f5f6e6f4e3c5c4e7b5e2f3d3";
  WthorFile file{};
  file.games = {gameOf(B), gameOf(A), gameOf(A_MIRRORED), gameOf("f5d6c3"), gameOf(B), gameOf(A),
                gameOf("f5d6c5f4e3c6d3f6e6d7g3c4"), gameOf("f5d6c5f4e3f6d3f3g5g4e6g6")};  // the last turns illegal
  const std::vector<std::string> all = tournamentOpenings({file}, 0);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], A);
  EXPECT_EQ(all[1], B);
  EXPECT_EQ(all[2], "f5d6c5f4e3c6d3f6e6d7g3c4");
  EXPECT_EQ(tournamentOpenings({file}, 1), std::vector<std::string>{A});
  EXPECT_EQ(tournamentOpenings({file}, 0, 2), (std::vector<std::string>{A, B}));

  ScratchFolder scratch;
  ASSERT_TRUE(writeTournamentOpenings("outBoards.txt", all));
  EXPECT_EQ(sizeOfFile("outBoards.txt"), 3 * OPENING_BYTES);
  expectPlayable("outBoards.txt", 3);
}

// The shipped openings: enough distinct, playable lines for a whole tournament.
TEST(TournamentOpenings, ShippedFile) {
  const std::string path = std::string(CORVO_SOURCE_DIR) + "/data/" + TOURNAMENT_OPENINGS_FILE;
  const std::vector<std::uint8_t> bytes = fileBytes(path);
  ASSERT_EQ(bytes.size() % OPENING_BYTES, 0u);
  const int openings = static_cast<int>(bytes.size() / OPENING_BYTES);
  EXPECT_GE(openings, TOURNAMENT_PAIRS);
  std::set<std::string> lines;
  for (int k = 0; k < openings; ++k) lines.insert(std::string(bytes.begin() + k * OPENING_BYTES, bytes.begin() + (k + 1) * OPENING_BYTES));
  EXPECT_EQ(static_cast<int>(lines.size()), openings);
  expectPlayable(path, openings);
}
