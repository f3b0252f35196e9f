// corvo's readers of game files refuse what is cut short, not Othello or holds no moves, never export
// something other than what the file holds, and keep an existing output when they refuse.
#include <string>
#include <vector>

#include "files/saved_game.h"
#include "files/transcript.h"
#include "game/rules.h"
#include "tests/corvo/corvo_fixture.h"

using namespace corvo;

namespace {
const char* GAME = "f5d6c3d3c4f4f6f3e6e7d7c5b6b5c6c7d8c8b8e8";

SavedGame sampleGame() {
  SavedGame game;
  game.startBoard = startBoard();
  clearMoveList(game.moves);
  GameBoard board = game.startBoard;
  for (const char* m = GAME; *m; m += 2) playMove(m[0] - 'a', m[1] - '1', board, &game.moves);
  game.blackName = "Ann";
  game.whiteName = "Bob";
  game.comments[3] = "a comment";
  game.comments[7] = "another";
  return game;
}
}  // namespace

using CorvoGameFiles = CorvoFolder;

// Every cut inside a name line or a comment record is refused by game show, naming the file.
TEST_F(CorvoGameFiles, TruncatedSavedGameIsRefused) {
  const std::vector<std::uint8_t> whole = encodeSavedGame(sampleGame());
  write("whole.cv3", whole);
  ASSERT_EQ(runCorvo("game show whole.cv3").status, 0);
  for (std::size_t cut : {std::size_t{100}, std::size_t{SAVED_HEADER_BYTES + 2}, whole.size() - 3, whole.size() - 9}) {
    write("cut.cv3", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    EXPECT_TRUE(refusedWith(runCorvo("game show cut.cv3"), "game show", {"FILE.cv3 'cut.cv3'", "cut short"})) << cut;
  }
}

// A first move "z9" or control bytes: show reads no moves and says so; the exports write nothing and
// keep an existing output.
TEST_F(CorvoGameFiles, SavedGameMovesAreChecked) {
  for (const std::string& bad : {std::string("z9"), std::string("\x1b\x07")}) {
    SavedGame game = sampleGame();
    game.moves.entry(1)[0] = bad[0];
    game.moves.entry(1)[1] = bad[1];
    write("bad.cv3", encodeSavedGame(game));
    const CorvoRun show = runCorvo("game show bad.cv3");
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.out.substr(0, show.out.find('\n')), "");  // no moves
    EXPECT_NE(show.err.find("move 1 of " + std::to_string(moveListLength(game.moves)) + " is not a legal move"),
              std::string::npos)
        << show.err;
    EXPECT_EQ(show.out.find('\x1b'), std::string::npos);
    write("old.ggf", std::string("old"));
    write("old.txt", std::string("old"));
    EXPECT_TRUE(refusedWith(runCorvo("game export --ggf bad.cv3 old.ggf"), "game export", {"IN.cv3 'bad.cv3'", "not a legal move"}));
    EXPECT_TRUE(refusedWith(runCorvo("transcript export bad.cv3 old.txt"), "transcript export", {"not a legal move"}));
    EXPECT_EQ(read("old.ggf"), "old");
    EXPECT_EQ(read("old.txt"), "old");
  }
}

// A file over 1 MiB is too large, and says so.
TEST_F(CorvoGameFiles, OversizedSavedGameIsTooLarge) {
  std::vector<std::uint8_t> bytes = encodeSavedGame(sampleGame());
  bytes.resize(MAX_SAVED_GAME_BYTES + 10, 0);
  write("big.cv3", bytes);
  EXPECT_TRUE(refusedWith(runCorvo("game show big.cv3"), "game show", {"FILE.cv3 'big.cv3'", "too large"}));
}

// Names and comments reach the terminal with their control characters escaped.
TEST_F(CorvoGameFiles, NamesAndCommentsAreEscaped) {
  SavedGame game = sampleGame();
  game.blackName = "\x1b]0;owned\x07";
  game.comments[3] = "\x1b[2J\xc2\x9b" "31m";
  write("escape.cv3", encodeSavedGame(game));
  const CorvoRun run = runCorvo("game show escape.cv3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.out.find('\x07'), std::string::npos);
  EXPECT_EQ(run.out.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(run.out.find("Black: \\x1b]0;owned\\x07\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("3: \\x1b[2J\\xc2\\x9b31m\n"), std::string::npos) << run.out;
}

// Text that yields no moves is no transcript: status 2, the output untouched.
TEST_F(CorvoGameFiles, JunkTranscriptIsRefused) {
  std::string nines;
  for (int row = 0; row < 8; ++row) nines += std::string(16, '9') + "\n";
  write("junk.txt", nines);
  write("out.cv3", std::string("old"));
  EXPECT_TRUE(refusedWith(runCorvo("transcript import junk.txt out.cv3"), "transcript import", {"IN.txt 'junk.txt'", "no moves"}));
  EXPECT_EQ(read("out.cv3"), "old");
  // a grid whose move 1 is not legal yields no game either
  MoveList illegal;
  clearMoveList(illegal);
  // moves 1-19 from a2 on and 20-27 on row 1, whose numbers make it the grid's first row
  for (int square = 8; square < 27; ++square) recordMove(illegal, square);
  for (int square = 0; square < 8; ++square) recordMove(illegal, square);
  write("illegal.txt", exportTranscriptText(startBoard(), illegal, "", ""));
  EXPECT_TRUE(refusedWith(runCorvo("transcript import illegal.txt out.cv3"), "transcript import", {"move 1 is not a legal move"}));
  EXPECT_EQ(read("out.cv3"), "old");
}

// A transcript with an illegal move is saved up to the move before it, and says so.
TEST_F(CorvoGameFiles, TranscriptWithErrorsIsSavedUpToItsLastLegalMove) {
  write("errors.txt", std::string("f5d6c3d3c4f4f6f3e6e7d7c5b6b5c6c7a1a2\n"));
  const CorvoRun run = runCorvo("transcript import errors.txt out.cv3");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Moves 17 to 18 are left out"), std::string::npos) << run.out;
  const CorvoRun show = runCorvo("game show out.cv3");
  EXPECT_EQ(show.status, 0);
  EXPECT_TRUE(show.err.empty()) << show.err;
  EXPECT_EQ(show.out.substr(0, show.out.find('\n')), "f5d6c3d3c4f4f6f3e6e7d7c5b6b5c6c7");
}

// GGF: another game or size is refused; a set-up start board is kept in the saved game.
TEST_F(CorvoGameFiles, GgfTagsAreChecked) {
  const std::string board = "BO[8 -------- -------- -------- ---O*--- ---*O--- -------- -------- -------- *]";
  const std::string moves = "B[f5]W[d6]B[c3]W[d3]B[c4];)";
  write("out.cv3", std::string("old"));
  for (const std::string& record : {"(;GM[Chess]" + board + moves, "(;GM[Othello]BO[10 " + std::string(100, '-') + " *]" + moves}) {
    write("record.ggf", record);
    EXPECT_TRUE(refusedWith(runCorvo("transcript import record.ggf out.cv3"), "transcript import", {"another game or board size"}));
    EXPECT_EQ(read("out.cv3"), "old");
  }
  write("white.ggf", "(;GM[Othello]BO[8 " + std::string(64, 'O') + " *]" + moves);
  EXPECT_TRUE(refusedWith(runCorvo("transcript import white.ggf out.cv3"), "transcript import", {"no moves"}));
  // a1, d4 and e4 white, d5 black, e5 white; black to move: f5 is legal, and the saved game starts
  // there (five discs: a saved start of four is taken for the standard one)
  write("setup.ggf", std::string("(;GM[Othello]BO[8 O------- -------- -------- ---OO--- ---*O--- -------- -------- -------- *]B[f5];)"));
  ASSERT_EQ(runCorvo("transcript import setup.ggf setup.cv3").status, 0);
  SavedGame saved;
  ASSERT_EQ(readSavedGameFile("setup.cv3", saved), SAVED_GAME_OK);
  EXPECT_EQ(saved.startBoard.squares[0], WHITE);
  EXPECT_EQ(saved.startBoard.squares[3 + 8 * 3], WHITE);
  EXPECT_EQ(saved.startBoard.squares[4 + 8 * 3], WHITE);
  EXPECT_EQ(moveListLength(saved.moves), 1);
}
