/*
 * Carries out the lines of the NBoard protocol one at a time: the first word picks a handler,
 * which gets the rest of the line and answers on standard output. The session keeps the game, its
 * board, the side to move and the level. Searches go through the process-wide engine session and
 * currentGame, so that session must have been started first. Another thread may raise
 * currentGame.stopRequested during a search, which is why go and hint look for a stop before they
 * present a result as complete.
 */
#include "app/corvo/nboard_session.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/corvo/arguments.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/move_analysis.h"
#include "app/corvo/printable_text.h"
#include "control/game_search.h"
#include "engine/search/book.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "files/ggf.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/clock.h"

namespace corvo {

namespace {
constexpr const char* ENGINE_NAME = "Corvalith3";
constexpr int MAX_DEPTH = 60;

// Flushed line by line, since output to a pipe is normally held in a buffer and the board would
// wait for an answer already written.
void say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Text from the board, fit to be echoed in one line of a status.
std::string printable(const std::string& text, std::size_t limit = 80) {
  return printableText(text.substr(0, limit)) + (text.size() > limit ? "..." : "");
}

std::string quoted(const std::string& text) {
  std::string out(1, '\'');
  out += printable(text);
  out += '\'';
  return out;
}

void status(const std::string& text) { say("status " + text); }

bool readNumber(const std::string& text, int low, int high, int& value) {
  long v = 0;
  if (!parseWholeNumber(text.c_str(), low, high, v)) return false;
  value = static_cast<int>(v);
  return true;
}

// No plus sign, unlike scoreText: 4 exact gives "4", 1.25 gives "1.25".
std::string discsText(double discs, bool exact) {
  char text[24];
  if (exact) std::snprintf(text, sizeof text, "%d", static_cast<int>(discs));
  else std::snprintf(text, sizeof text, "%.2f", discs);
  return text;
}

std::string secondsText(std::int64_t ms) {
  char text[24];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ms) * 0.001);
  return text;
}

// board.side is the side that can actually move, while sideToMove follows strict turns. They
// differ exactly when a pass is owed and the board has not sent it yet.
bool mustPass(const NboardSession& s) { return !isGameOver(s.board) && s.sideToMove != s.board.side; }

void setGame(NboardSession& s, const std::string& ggf) {
  TranscriptGame game;
  int side = BLACK;
  std::string problem;
  // Read into a local game first, so that a text which fails to parse leaves the session
  // untouched.
  if (!readGgfGame(ggf, game, side, problem)) return status("set game: " + printable(problem) + "; the game stays as it was");
  s.game = game;
  s.board = replayMoveList(game.startBoard, game.moves, moveListLength(game.moves));
  s.sideToMove = side;
}

void setDepth(NboardSession& s, const std::string& value) {
  int depth = 0;
  if (!readNumber(value, 1, MAX_DEPTH, depth)) return status("set depth: " + quoted(value) + " is not a depth from 1 to 60");
  s.level = levelForDepth(depth);
}

void playBoardMove(NboardSession& s, const std::string& value) {
  // Only the part before the first slash is the move: "F5/1.20/3" becomes "f5".
  std::string move = value.substr(0, value.find('/'));
  for (char& c : move) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (isGameOver(s.board)) return status("move: the game is over");
  if (move == "pa") {
    if (!mustPass(s)) return status("move: PA, but the side to move has a legal move");
    // The board already has the other side on turn, so a pass only brings sideToMove level with
    // it; nothing is added to the move list.
    s.sideToMove = s.board.side;
    return;
  }
  const int square = move.size() == 2 ? squareFromText(move.c_str()) : -1;
  // Tested for board.side, so a move sent without the pass before it is accepted as well.
  if (square < 0 || !isLegalMove(square % 8, square / 8, s.board, s.board.side))
    return status("move: " + quoted(value) + " is not a legal move here");
  // Kept before playMove, which changes board.side. If the opponent then has no reply, board.side
  // is the mover again while sideToMove is the opponent, and mustPass becomes true. At the end of
  // the game both are set equal, so no pass is owed.
  const int mover = s.board.side;
  playMove(square % 8, square / 8, s.board, nullptr);
  recordMove(s.game.moves, square);
  s.sideToMove = isGameOver(s.board) ? s.board.side : opponentOf(mover);
}

// Only announces a move. The session's game stays as it is until the board sends the move back
// with its own command.
void go(NboardSession& s) {
  if (isGameOver(s.board)) return status("go: the game is over");
  if (mustPass(s)) {
    say("=== PA");
    return say("status");
  }
  status("thinking at level " + std::to_string(s.level));
  setSessionGame(s.game.startBoard, s.game.moves, s.board);
  applyLevel(s.level);
  currentGame.brain = BRAIN_FULL;
  currentGame.thinkingMode = THINK_PLAY;
  const std::int64_t start = monotonicMs();
  const int move = sessionMove(s.board.side, s.board).move;
  const std::int64_t elapsed = monotonicMs() - start;
  // The stop came from a waiting line such as a new game or a ping, so the cut search's move is
  // not announced.
  if (currentGame.stopRequested.load()) return status("go: stopped");
  bool exact = false;
  const double discs = lastScoreForMover(s.board.side, exact);
  // For example "=== d3/1.25/0.512": move, score for the mover, seconds.
  say("=== " + moveName(move) + "/" + discsText(discs, exact) + "/" + secondsText(elapsed));
  say("nodestats " + std::to_string(lastSessionResult().nodes) + " " + secondsText(elapsed));
  say("status");
}

// The book's reply when the game comes from the standard start and the book knows the position.
int bookReply(const NboardSession& s, BookProbe& probe) {
  if (!isStartBoard(s.game.startBoard)) return -1;
  int mode = OPENINGS_BY_LEVEL;  // the book's best reply, as a hint shows it
  if (gameBook().probe(s.game.moves, s.board.side, 0, mode, probe, sessionWorker().bookScratch) == BOOK_NO_MOVE ||
      probe.count <= 0)
    return -1;
  // Numbered like the squares of MoveScore, so hint can compare them directly; the -1 returned
  // above matches no square.
  return probe.column + 8 * probe.row;
}

void hintLine(const MoveScore& m, const char* first, const std::string& eval) {
  say(std::string(first) + " " + m.line + " " + eval + " 0 " + (m.exact ? std::string("100%") : std::to_string(m.depth)));
}

// A hint cut short before any move was scored still shows the board a best move with its score and
// depth: every move scored at the lowest level, a matter of milliseconds, with the stop held back
// meanwhile. The stop stays raised afterwards, as the line that raised it is still waiting.
int quickScores(const GameBoard& board, MoveScore* out, unsigned long long& nodes) {
  // Left raised, the flag would make analyzeMoves drop its first move again.
  currentGame.stopRequested = 0;
  // Passing this flag makes a further stop return the moves scored so far instead of -1.
  bool stoppedAgain = false;
  const int count = analyzeMoves(AnalysisRequest{board, LEVEL_TABLE[0].level, false}, out, nodes, &stoppedAgain);
  currentGame.stopRequested = 1;
  return count;
}

void hint(NboardSession& s, const std::string& value) {
  int wanted = 0;
  if (!readNumber(value, 1, 64, wanted)) return status("hint: " + quoted(value) + " is not a number of moves from 1 to 64");
  if (isGameOver(s.board)) return status("hint: the game is over");
  status("analysing at level " + std::to_string(s.level));
  MoveScore scores[64];
  unsigned long long nodes = 0;
  const std::int64_t start = monotonicMs();
  bool stopped = false;
  // All moves are scored whatever number was asked for, as the best ones are known only after
  // sorting; wanted limits just the lines printed.
  int count = analyzeMoves(AnalysisRequest{s.board, s.level, false}, scores, nodes, &stopped);
  if (stopped && count == 0) count = quickScores(s.board, scores, nodes);
  const std::int64_t elapsed = monotonicMs() - start;
  if (stopped && count == 0) return status("hint: stopped");
  // scores[0] is filled here: board.side has a move while the game goes on, and a stop that left
  // no scores has just returned.
  if (mustPass(s)) {
    // The opponent's best reply decides what the pass is worth.
    MoveScore pass = scores[0];
    pass.line = "PA" + pass.line;
    // The scores are for the opponent, who moves after the pass, so the sign is turned: the
    // opponent's +4 is shown as -4.
    hintLine(pass, "search", discsText(-pass.discs, pass.exact));
  } else {
    BookProbe probe;
    const int book = bookReply(s, probe);
    for (int i = 0; i < count && i < wanted; ++i) {
      if (scores[i].square == book) {
        // The probe's value is White-positive, so it is turned for Black; it replaces the search
        // score for this move.
        const int v = s.board.side == WHITE ? probe.value : -probe.value;
        say("book " + scores[i].line + " " + std::to_string(v) + " " + std::to_string(probe.count) + " 0");
      } else {
        hintLine(scores[i], "search", discsText(scores[i].discs, scores[i].exact));
      }
    }
  }
  say("nodestats " + std::to_string(nodes) + " " + secondsText(elapsed));
  say(stopped ? "status hint: stopped; the moves scored so far are shown" : "status");
}

// The first word and the rest of line.
void splitWord(const std::string& line, std::string& word, std::string& rest) {
  const std::size_t space = line.find(' ');
  word = line.substr(0, space);
  // Runs of spaces count as one: "depth   8" gives "depth" and "8". Without a space the whole line
  // is the word and rest is empty.
  const std::size_t from = space == std::string::npos ? space : line.find_first_not_of(' ', space);
  rest = from == std::string::npos ? "" : line.substr(from);
}

void handleSet(NboardSession& s, const std::string& rest) {
  std::string what, value;
  splitWord(rest, what, value);
  int contempt = 0;
  if (what == "game") setGame(s, value);
  else if (what == "depth") setDepth(s, value);
  else if (what == "contempt") {
    // Draws are scored as draws; the value is checked and otherwise not used.
    if (!readNumber(value[0] == '-' ? value.substr(1) : value, 0, 100000, contempt))
      status("set contempt: " + quoted(value) + " is not a whole number");
  } else {
    status("set " + printable(what) + ": not something this engine sets");
  }
}
}  // namespace

NboardSession::NboardSession() {
  setStartBoard(game.startBoard);
  clearMoveList(game.moves);
  board = game.startBoard;
  sideToMove = board.side;
}

int levelForDepth(int depth) {
  int level = LEVEL_TABLE[0].level;
  // The last fitting entry wins, so the table must list its levels in ascending order: depth 11
  // gives level 10, depth 60 gives 16. Timed levels are skipped, otherwise a large depth would
  // pick one and the search would depend on the clock.
  for (const LevelSetting& setting : LEVEL_TABLE)
    if (!setting.timeDependent && setting.level <= depth) level = setting.level;
  return level;
}

void handleNboardLine(NboardSession& s, const std::string& text) {
  std::string line = text;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  std::string word, rest;
  splitWord(line, word, rest);
  // A blank line, or one that begins with a space, gives an empty word and is dropped without an
  // answer.
  if (word.empty()) return;
  if (word == "nboard") {
    // Another version is only remarked on; the name is still sent and the session goes on.
    if (rest != "2") status("nboard: version " + quoted(rest) + " asked; this engine speaks version 2");
    say(std::string("set myname ") + ENGINE_NAME);
  } else if (word == "set") {
    handleSet(s, rest);
  } else if (word == "move") {
    playBoardMove(s, rest);
  } else if (word == "go") {
    go(s);
  } else if (word == "hint") {
    hint(s, rest);
  } else if (word == "ping") {
    // The text after ping is echoed, "ping 7" giving "pong 7", so the board can tell which ping is
    // answered.
    say("pong" + std::string(rest.empty() ? "" : " ") + printable(rest));
  } else if (word == "learn") {
    // The book holds replies the engine's own analysis valued; a game from the board carries no value
    // the book can trust, so nothing is added.
    status("learn: the book takes only valued lines (corvo book); this game was not added");
    say("learned");
  } else if (word == "analyze") {
    status("analyze: not offered; hint evaluates the moves of the current position");
  } else {
    status(quoted(word) + " is not an NBoard command");
  }
}

}  // namespace corvo
