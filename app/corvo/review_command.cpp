// corvo review FILE | --moves f5d6c3...: every move of a game scored against the engine's best.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/json_text.h"
#include "app/corvo/saved_game_argument.h"
#include "app/corvo/session_review.h"
#include "files/ggf.h"
#include "files/saved_game.h"
#include "files/transcript.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/atomic_file.h"
#include "tools/game_review.h"

namespace corvo {

namespace {
constexpr const char* NAME = "review";
constexpr int DEFAULT_LEVEL = 12;

// The range 1 to 16 in the table below also admits numbers that are no level, such as 5, so each
// is checked here; time-dependent play is refused too.
bool isFixedLevel(long level) { return isLevel(level) && level != TIME_DEPENDENT_LEVEL; }

// The enumerators index both ARGUMENTS and the values read from the command line, so their order
// must match the rows below.
enum { FILE_ARGUMENT, MOVES, LEVEL, EXACT_FROM, THREADS, JSON, GGF_OUT, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"FILE", ARGUMENT_TEXT, "", "a game: a saved game (.cv3), a GGF record (.ggf) or a transcript (.txt)"},
    {"--moves", ARGUMENT_TEXT, "f5d6c3...", "the moves of a game from the start, such as f5d6c3"},
    {"--level", ARGUMENT_NUMBER, "N", "a level: 1, 2, 3, 4, 6, 8, 10, 12 or 16", 1, 16, isFixedLevel},
    {"--exact-from", ARGUMENT_NUMBER, "E", "a number of empty squares: 0 to 60", 0, 60},
    THREADS_OPTION,
    {"--json", ARGUMENT_FLAG, "", ""},
    {"--ggf", ARGUMENT_TEXT, "OUT.ggf", "the GGF file to write with each move's score"},
};

// The game in one form, whatever it was read from. The names stay empty for --moves, which carries
// none.
struct Game {
  GameBoard start{};
  MoveList moves{};
  int count = 0;
  std::string black, white;
};

// Ignores the case of path only: ending must be given in lower case, so "GAME.CV3" matches ".cv3".
bool hasEnding(const std::string& path, const char* ending) {
  const std::size_t n = std::strlen(ending);
  if (path.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ending[i]) return false;
  }
  return true;
}

// A transcript or GGF record that replays legally to its last move; the reasons as the import gives them.
bool readTranscriptGame(const char* path, Game& game) {
  const std::string named = std::string("FILE '") + path + "'";
  // Opened only so that a path that cannot be opened is reported in the usual words; the import
  // below takes the path, not this handle.
  if (std::FILE* probe = openArgumentFile(NAME, "FILE", path, "r")) {
    std::fclose(probe);
  } else {
    return false;
  }
  TranscriptGame read;
  setStartBoard(read.startBoard);
  clearMoveList(read.moves);
  const int r = importTranscriptFile(path, read);
  // The comma drops argumentError's exit code: the message is printed and the function returns
  // false.
  if (r == TRANSCRIPT_NO_FILE) return argumentError(NAME, named.c_str(), "cannot open the file"), false;
  if (r == TRANSCRIPT_NOT_OTHELLO)
    return argumentError(NAME, named.c_str(), "a GGF record of another game or board size than Othello on 8x8"), false;
  const int stored = moveListLength(read.moves);
  if (r == TRANSCRIPT_NONE || stored <= 0)
    return argumentError(NAME, named.c_str(), "no transcript found: the text yields no moves"), false;
  // kept counts the legal moves from the front, so the first bad one is kept + 1: with 60 stored
  // and 12 kept, move 13 is named. The game is refused rather than cut, since scores for a
  // shortened game would pass for the whole.
  const int kept = keepLegalMoves(read.startBoard, read.moves, stored);
  if (kept < stored) {
    const std::string problem = "move " + std::to_string(kept + 1) + " is not a legal move: the game does not replay";
    return argumentError(NAME, named.c_str(), problem.c_str()), false;
  }
  game.start = read.startBoard;
  game.moves = read.moves;
  game.count = stored;
  // Left until the game is accepted, so a refused file never fills in names.
  readTranscriptPlayerNames(path, game.black, game.white);
  return true;
}

// Relies on run having checked that exactly one of FILE and --moves is given; without that, path
// below could be read from an argument that was not given.
bool readGame(const ArgumentValue* values, Game& game) {
  if (values[MOVES].given) {
    game.start = startBoard();
    // The moves are played on a copy, because game.start must remain the position before the first
    // move for the review and the GGF export.
    GameBoard board = game.start;
    clearMoveList(game.moves);
    if (!playMovesArgument(NAME, values[MOVES].text, board, game.moves)) return false;
    game.count = moveListLength(game.moves);
    return true;
  }
  const char* path = values[FILE_ARGUMENT].text;
  // Only .cv3 is chosen by its ending; every other name, with or without an ending, goes to the
  // transcript import.
  if (hasEnding(path, ".cv3")) {
    SavedGame saved;
    if (!readSavedGameArgument(NAME, "FILE", path, saved, true)) return false;
    game.start = saved.startBoard;
    game.moves = saved.moves;
    game.count = moveListLength(saved.moves);
    game.black = saved.blackName;
    game.white = saved.whiteName;
    return true;
  }
  return readTranscriptGame(path, game);
}

const char* sideName(int side) { return side == BLACK ? "black" : "white"; }

// Writes the table, the two side summaries and the turning move to standard output. Entries not
// reviewed are skipped, so the plies shown may have gaps.
void printText(const GameReview& review) {
  std::printf("%4s %-4s %-5s %7s %-4s %7s %6s  %s\n", "ply", "move", "side", "score", "best", "score", "loss", "");
  for (const ReviewEntry& e : review.entries) {
    if (!e.reviewed) continue;
    // The larger bound is tested first, as a blunder also reaches the mistake bound: with bounds
    // of 10 and 4, a loss of 12 is a blunder and 5 a mistake.
    const char* mark = e.loss >= BLUNDER_LOSS ? "blunder" : e.loss >= MISTAKE_LOSS ? "mistake" : "";
    // The loss is printed from the second character of its text, so discsText must not return an
    // empty string. The temporary strings behind the c_str() pointers live until printf returns.
    std::printf("%4d %-4s %-5s %7s %-4s %7s %6s  %s%s\n", e.ply, moveName(e.square).c_str(), sideName(e.side),
                discsText(e.score, e.exact).c_str(), moveName(e.bestSquare).c_str(),
                discsText(e.bestScore, e.exact).c_str(), discsText(e.loss, e.exact).c_str() + 1,
                e.exact ? "exact " : "", mark);
  }
  for (int side : {BLACK, WHITE}) {
    const ReviewSideSummary& s = side == BLACK ? review.black : review.white;
    std::printf("%s: %d moves, average loss %.2f, %d mistake%s, %d blunder%s\n", side == BLACK ? "Black" : "White",
                s.moves, s.averageLoss, s.mistakes, s.mistakes == 1 ? "" : "s", s.blunders, s.blunders == 1 ? "" : "s");
  }
  // Plies count from 1 and entries from 0, so ply 23 is read from entries[22]. This needs entries
  // to keep a place for each ply, reviewed or not; zero means there is no turning move.
  if (review.turningPly > 0) {
    const ReviewEntry& t = review.entries[static_cast<std::size_t>(review.turningPly - 1)];
    std::printf("The game turned at move %d (%s by %s).\n", t.ply, moveName(t.square).c_str(), sideName(t.side));
  }
  if (!review.complete) std::printf("Stopped: the moves above are all that were reviewed.\n");
}

std::string summaryJson(const ReviewSideSummary& s) {
  JsonObject o;
  o.number("moves", s.moves);
  o.number("averageLoss", s.averageLoss);
  o.number("totalLoss", s.totalLoss);
  o.number("mistakes", s.mistakes);
  o.number("blunders", s.blunders);
  return o.close();
}

// Prints one object on a single line. Unlike the text table it gives scores and losses as plain
// numbers, and an unfinished review shows only in the complete flag.
void printJson(const GameReview& review) {
  std::string list = "[";
  for (const ReviewEntry& e : review.entries) {
    if (!e.reviewed) continue;
    JsonObject m;
    m.number("ply", e.ply);
    m.text("move", moveName(e.square));
    m.text("side", sideName(e.side));
    m.number("score", e.score);
    m.text("best", moveName(e.bestSquare));
    m.number("bestScore", e.bestScore);
    m.number("loss", e.loss);
    m.flag("exact", e.exact);
    // The list starts as "[", so a length above 1 means a move is already in it. The loop's
    // position would not do, since skipped entries add nothing.
    if (list.size() > 1) list += ',';
    list += m.close();
  }
  JsonObject summary;
  summary.raw("black", summaryJson(review.black));
  summary.raw("white", summaryJson(review.white));
  summary.number("turningPly", review.turningPly);
  summary.flag("complete", review.complete);
  JsonObject out;
  // raw takes text that is already JSON; passing the list as text would turn it into a quoted
  // string.
  out.raw("moves", list + "]");
  out.raw("summary", summary.close());
  std::printf("%s\n", out.close().c_str());
}

// scores must stay alive through the export, which gets only a pointer to its data.
bool writeGgf(const char* path, const Game& game, const GameReview& review) {
  const std::vector<double> scores = reviewedScores(review, game.count);
  const std::string text =
      exportGgfText(game.start, game.moves, game.black.c_str(), game.white.c_str(), scores.data()) + "\n";
  return writeFileAtomically(path, text.data(), text.size());
}

int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  // True when both are given and also when neither is, so one test refuses both cases.
  if (values[FILE_ARGUMENT].given == values[MOVES].given)
    return argumentError(NAME, "FILE, --moves", "give one of them: the game to review");
  Game game;
  if (!readGame(values, game)) return EXIT_BAD_INPUT;
  // Catches a saved game that holds no moves; the transcript reader has already refused an empty
  // one.
  if (game.count <= 0) return argumentError(NAME, values[MOVES].given ? "--moves" : "FILE", "the game has no moves");
  const int level = values[LEVEL].given ? static_cast<int>(values[LEVEL].number) : DEFAULT_LEVEL;
  // The level's setting is used without a null test, which holds because level is either the
  // default or a number isFixedLevel accepts.
  const int exactFrom = values[EXACT_FROM].given ? static_cast<int>(values[EXACT_FROM].number)
                                                 : levelSettingForLevel(level)->endgameDepth;
  const int threads = threadsArgument(NAME, values[THREADS], ArgumentValue{});
  if (threads == 0) return EXIT_BAD_INPUT;
  GameReview review;
  const bool json = values[JSON].given;
  ReviewProgress progress = nullptr;
  // Progress goes to standard error, which keeps the report on standard output clear of it; with
  // --json there is none at all.
  if (!json) {
    progress = [](void*, int done, int total, int ply) {
      if (ply > 0) std::fprintf(stderr, "review: move %d (%d of %d done)\n", ply, done, total);
    };
  }
  // False means the moves could not be replayed. A review that merely stopped early still gets
  // here with true and is printed with complete unset.
  if (!reviewOnSession(game.start, game.moves, game.count, level, exactFrom, threads, review, progress)) {
    return argumentError(NAME, values[MOVES].given ? "--moves" : "FILE", "the game does not replay");
  }
  if (json) {
    printJson(review);
  } else {
    printText(review);
  }
  // Comes after the report, so a failed write changes the exit code but loses none of the scores
  // already printed.
  if (values[GGF_OUT].given && !writeGgf(values[GGF_OUT].text, game, review)) {
    return argumentError(NAME, (std::string("--ggf '") + values[GGF_OUT].text + "'").c_str(), "cannot write the file");
  }
  return 0;
}

// Constructing this object at program start is what makes run reachable; nothing else here calls
// it. The help repeats the default level and the mistake and blunder bounds as plain text, so it
// must be changed along with those constants.
CommandRegistration registration({NAME, "FILE | --moves f5d6c3... [--level N] [--exact-from E] [--threads N] [--json] [--ggf OUT.ggf]",
                                  "score every move of a game against the engine's best", run,
                                  "Every move of the game (a saved game, a GGF record, a transcript, or the moves\n"
                                  "given) is scored with the best move of its position, both in discs for the side\n"
                                  "that moved, and the loss between them. Where E or fewer empty squares remain\n"
                                  "(default: the level's end-game depth, at least 14) the scores are exact; earlier\n"
                                  "both come from one search at the level (default 12). A summary per side follows:\n"
                                  "average loss, mistakes (loss of 4 or more), blunders (10 or more), and the move\n"
                                  "where the game turned. --ggf writes the game with each move's score.\n"
                                  "Example: corvo review game.cv3 --level 8 --json"});
}  // namespace

}  // namespace corvo
