/*
 * Feeds valid and mutated inputs to corvo's subcommands and judges each outcome. sweepReaders
 * builds valid seeds from generated games and pairs them with mutation tokens and a check
 * function. A check writes its input into the shared folder, runs corvo there, takes the general
 * rules from runFault, adds its own test of the result, and hands run and fault to tallyRun.
 * Because all checks use one folder with fixed file names, they have to run one after another, and
 * the argument check relies on files the earlier ones left behind.
 */
#include "tests/sweep/sweep_readers.h"

#include <algorithm>
#include <cstring>

#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "files/ggf.h"
#include "files/saved_game.h"
#include "files/transcript.h"
#include "game/rules.h"
#include "tests/files/test_games.h"

using namespace corvo;

namespace {
// Written to an output path before a run, so that a refusal which truncated, replaced or deleted
// the file can be told from one that left it alone.
const std::string SENTINEL = "the previous output\n";

// Takes the arguments by value so that the program's path can go in front as argv[0]. The child
// runs inside the folder, which is why callers pass bare file names.
SweepRun corvo(const SweepContext& c, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), c.corvo);
  return runInFolder(arguments, c.folder, c.timeoutMs);
}

// The harness's own path to a file that corvo, started in the folder, knows by its bare name.
std::string at(const SweepContext& c, const char* name) { return c.folder + "/" + name; }

// The run's own rules, then: a refusal left the output as it was.
std::string outputFault(const SweepContext& c, const SweepRun& run, const char* subcommand, const char* output) {
  std::string fault = runFault(run, subcommand);
  // Looks at the output only when the run itself broke no rule, so the first cause is the one
  // reported. The caller must have written SENTINEL to this output just before; a missing file
  // reads as "" and so counts as changed.
  if (fault.empty() && run.status == 2 && readFileBytes(at(c, output)) != SENTINEL)
    fault = std::string(subcommand) + " refused but changed " + output;
  return fault;
}

// The text before the n-th line feed, or all of it when there are fewer. For "a\nb\nc\n" and n = 2
// the search stops at 1, resumes at 2 and stops at 3, giving "a\nb". The first search starts at 0
// rather than 1, so an empty first line is found as empty.
std::string firstLines(const std::string& text, int n) {
  std::size_t end = 0;
  for (int i = 0; i < n && end != std::string::npos; ++i) end = text.find('\n', end + (i ? 1 : 0));
  return text.substr(0, end);
}

// The move string game show printed replays legally from the file's start board.
std::string replayFault(const std::string& input, const std::string& shown) {
  SavedGame game;
  // Decodes the same bytes in this process, so the program and the library's reader are held to
  // the same verdict.
  if (decodeSavedGame(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), game) != SAVED_GAME_OK)
    return "game show accepted what the reader refuses";
  GameBoard board = game.startBoard;
  const std::string moves = shown.substr(0, shown.find('\n'));
  // Takes two characters per move and stops before a lone last one, which the length test below
  // reports: "f5d" plays f5, then counts as half a move.
  for (std::size_t i = 0; i + 1 < moves.size(); i += 2) {
    const int square = squareFromText(moves.c_str() + i);
    if (square < 0 || !playMove(square % 8, square / 8, board, nullptr)) return "game show printed an illegal move";
  }
  return moves.size() % 2 ? "game show printed half a move" : "";
}

// One input makes three runs, each tallied on its own: show, GGF export and transcript export. The
// output of show is also the reference for the GGF round trip.
void checkSavedGame(const SweepContext& c, SweepTally& tally, const std::string& input) {
  writeFileBytes(at(c, "in.cv3"), input);
  const SweepRun show = corvo(c, {"game", "show", "in.cv3"});
  std::string fault = runFault(show, "game show");
  if (fault.empty() && show.status == 0) fault = replayFault(input, show.out);
  tallyRun(tally, show, fault, input, c.findings);

  writeFileBytes(at(c, "out.ggf"), SENTINEL);
  const SweepRun ggf = corvo(c, {"game", "export", "--ggf", "in.cv3", "out.ggf"});
  fault = outputFault(c, ggf, "game export", "out.ggf");
  // what was exported reads back as the same game (moves and names), when it has moves
  if (fault.empty() && ggf.status == 0 && !firstLines(show.out, 1).empty()) {
    // back.cv3 may still hold the game of an earlier input when this import fails, so the import's
    // status is tested along with the text shown.
    const SweepRun back = corvo(c, {"transcript", "import", "out.ggf", "back.cv3"});
    const SweepRun shownBack = corvo(c, {"game", "show", "back.cv3"});
    if (back.status != 0 || firstLines(shownBack.out, 3) != firstLines(show.out, 3))
      fault = "the GGF export does not read back as the same game: " + firstLines(shownBack.out, 3);
  }
  tallyRun(tally, ggf, fault, input, c.findings);

  writeFileBytes(at(c, "out.txt"), SENTINEL);
  const SweepRun text = corvo(c, {"transcript", "export", "in.cv3", "out.txt"});
  tallyRun(tally, text, outputFault(c, text, "transcript export", "out.txt"), input, c.findings);
}

void checkTranscript(const SweepContext& c, SweepTally& tally, const std::string& input) {
  writeFileBytes(at(c, "in.txt"), input);
  writeFileBytes(at(c, "out.cv3"), SENTINEL);
  const SweepRun run = corvo(c, {"transcript", "import", "in.txt", "out.cv3"});
  std::string fault = outputFault(c, run, "transcript import", "out.cv3");
  if (fault.empty() && run.status == 0) {
    const SweepRun show = corvo(c, {"game", "show", "out.cv3"});
    // An accepted import has to show without any warning and with at least one move; an empty
    // first line is a finding.
    if (show.status != 0 || !show.err.empty() || firstLines(show.out, 1).empty())
      fault = "transcript import wrote a saved game that does not show whole: " + show.err;
  }
  tallyRun(tally, run, fault, input, c.findings);
}

// perft and eval read --position alike: both accept or both refuse.
void checkPosition(const SweepContext& c, SweepTally& tally, const std::string& input) {
  std::string text = input;
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());  // an argument cannot hold one
  const SweepRun perft = corvo(c, {"perft", "1", "--position", text});
  const SweepRun eval = corvo(c, {"eval", "--position", text});
  std::string fault = runFault(perft, "perft");
  if (fault.empty()) fault = runFault(eval, "eval");
  if (fault.empty() && perft.status != eval.status) fault = "perft and eval disagree on the position";
  // Both processes count as one run, with perft's status deciding accepted or refused. The text
  // without zero bytes is recorded, since that is what was passed.
  tallyRun(tally, perft, fault, text, c.findings);
}

void checkSolveFile(const SweepContext& c, SweepTally& tally, const std::string& input) {
  // exact solving of many empties takes long: such files are not this sweep's business
  std::size_t empties = 0, line = 0;
  // Finds the largest number of empty-square characters on a line. A line is folded into the
  // maximum at its line feed, and the last one, which may lack it, after the loop: "--\n---" gives
  // 2, then 3. Files over the limit return before tallyRun and don't show in the run count.
  for (char ch : input) {
    if (ch == '\n') empties = std::max(empties, line), line = 0;
    line += ch == '-' || ch == '.';
  }
  if (std::max(empties, line) > 14) return;
  writeFileBytes(at(c, "positions.txt"), input);
  const SweepRun run = corvo(c, {"solve", "positions.txt"});
  tallyRun(tally, run, runFault(run, "solve"), input, c.findings);
}

void checkOpenings(const SweepContext& c, SweepTally& tally, const std::string& input) {
  writeFileBytes(at(c, "in.tsv"), input);
  writeFileBytes(at(c, "openings.txt"), SENTINEL);
  const SweepRun run = corvo(c, {"book", "openings", "in.tsv", "openings.txt"});
  std::string fault = outputFault(c, run, "book openings", "openings.txt");
  // Applies to accepted and refused input alike: however many lines are bad, the warnings must
  // stay few.
  if (fault.empty() && std::count(run.err.begin(), run.err.end(), '\n') > 3) fault = "more than three lines of warnings";
  tallyRun(tally, run, fault, input, c.findings);
}

void checkWeights(const SweepContext& c, SweepTally& tally, const std::string& input) {
  writeFileBytes(at(c, "in.cvw"), input);
  writeFileBytes(at(c, "out.dat"), SENTINEL);
  const SweepRun run = corvo(c, {"weights", "unpack", "in.cvw", "out.dat"});
  std::string fault = outputFault(c, run, "weights unpack", "out.dat");
  if (fault.empty() && run.status == 0 && readFileBytes(at(c, "out.dat")).size() != WEIGHTS_FILE_BYTES)
    fault = "weights unpack wrote a file that is not a weights file";
  tallyRun(tally, run, fault, input, c.findings);
}

// An argument list: words separated by the unit separator; the first names the subcommand.
void checkArguments(const SweepContext& c, SweepTally& tally, const std::string& input) {
  std::vector<std::string> words;
  std::size_t from = 0;
  for (std::size_t sep; (sep = input.find('\x1f', from)) != std::string::npos; from = sep + 1)
    words.push_back(input.substr(from, sep - from));
  // The rest after the last separator is a word too, so even an empty input yields one empty word.
  words.push_back(input.substr(from));
  // Comes before the bench test, so that a name which becomes "bench" once its zero bytes are gone
  // is skipped as well.
  for (std::string& w : words) w.erase(std::remove(w.begin(), w.end(), '\0'), w.end());
  if (words.empty() || words[0] == "bench") return;  // bench takes no arguments and runs for seconds
  writeFileBytes(at(c, "small.txt"), "-XXXXXXXXOXXXXOOOXXOXOXOOXXXXOOOOXXXXOOX-XXXXXOX--XXXOOOX-----OOO O\n");
  const SweepRun run = corvo(c, words);
  const std::string subcommand = words[0];
  // A mutated first word may name no subcommand. corvo then answers with its own prefix, and
  // runFault expects "" for that case.
  tallyRun(tally, run, runFault(run, run.status == 2 && run.err.rfind("corvo: unknown command", 0) == 0 ? "" : subcommand), input,
           c.findings);
}

std::vector<SavedGame> sampleGames() {
  std::vector<SavedGame> games;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    SavedGame g;
    GameBoard end;
    // Asks for 20, 40, 60 and 80 plies, so the seeds differ in length.
    g.moves = randomGame(seed, 20 * static_cast<int>(seed), g.startBoard, end);
    // Leaves the current move in the middle, so that the saved position differs from the end of
    // the game.
    g.moves.setCurrentIndex(moveListLength(g.moves) / 2);
    g.blackName = "Black " + std::to_string(seed);
    g.whiteName = "White";
    // The step grows with the seed: the first game has a comment at every third index from 0 to
    // 60, the fourth at every twelfth.
    for (int i = 0; i < 63; i += static_cast<int>(seed) * 3) g.comments[i] = "comment " + std::to_string(i);
    games.push_back(g);
  }
  return games;
}

std::string bytesOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// One character per square, then a space and the side to move.
std::string positionText(const GameBoard& b) {
  std::string text;
  for (std::uint8_t v : b.squares) text += v == BLACK ? 'X' : v == WHITE ? 'O' : '-';
  return text + (b.side == WHITE ? " O" : " X");
}
}  // namespace

std::vector<SweepReader> sweepReaders() {
  const std::vector<SavedGame> games = sampleGames();
  std::vector<std::string> saved, transcripts, ggf, positions, endings, openings;
  for (const SavedGame& g : games) {
    saved.push_back(bytesOf(encodeSavedGame(g)));
    transcripts.push_back(exportTranscriptText(g.startBoard, g.moves, g.blackName.c_str(), g.whiteName.c_str()));
    // The bare move text, without names or board: two characters per move, read in one piece from
    // entry 1.
    transcripts.push_back(std::string(g.moves.entry(1), 2 * moveListLength(g.moves)) + "\n");
    ggf.push_back(exportGgfText(g.startBoard, g.moves, g.blackName.c_str(), g.whiteName.c_str()));
    positions.push_back(positionText(replayMoveList(g.startBoard, g.moves, moveListLength(g.moves) / 2)));
  }
  for (std::uint32_t seed = 10; seed < 14; ++seed) {
    GameBoard start, end;
    MoveList list = randomGame(seed, 50, start, end);  // 10 empties or fewer
    // Finished games and positions where the side to move must pass are left out.
    if (!isGameOver(end) && countLegalMoves(end, end.side)) endings.push_back(positionText(end) + "; comment\n");
    std::string list1 = "name\tmoves\tplies\n";
    // Plies run 1, 4, 7 up to 19, so the lines are growing prefixes of one game; the line for 4
    // plies carries 8 characters of moves.
    for (int plies = 1; plies <= 20; plies += 3)
      list1 += "Line " + std::to_string(plies) + "\t" + std::string(list.entry(1), 2 * plies) + "\t" + std::to_string(plies) + "\n";
    openings.push_back(list1);
  }
  std::vector<std::uint8_t> archive;
  std::vector<std::uint8_t> weights(WEIGHTS_FILE_BYTES);
  // A pattern repeating every five bytes: 128, 130, 132, 129, 131. The buffer has the full size
  // because checkWeights demands that size of an unpacked file.
  for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = static_cast<std::uint8_t>(128 + (i * 7) % 5);
  encodeWeightsArchive(weights.data(), weights.size(), archive);
  // Must be the byte checkArguments splits at.
  const char S = '\x1f';
  const std::vector<std::string> argumentSeeds = {
      std::string("perft") + S + "2" + S + "--position" + S + positions[0],
      std::string("eval") + S + "--brain" + S + "1" + S + "--position" + S + positions[1],
      std::string("best") + S + "--level" + S + "1" + S + "--moves" + S + "f5d6c3",
      std::string("selfplay") + S + "--level" + S + "1" + S + "--games" + S + "1" + S + "--seed" + S + "3",
      std::string("solve") + S + "small.txt" + S + "--wld" + S + "--table-size" + S + "1",
      std::string("game") + S + "show" + S + "in.cv3",
      std::string("transcript") + S + "import" + S + "in.txt" + S + "x.cv3",
      std::string("weights") + S + "unpack" + S + "in.cvw" + S + "x.dat",
      std::string("book") + S + "openings" + S + "in.tsv" + S + "x.txt"};
  // Tokens that begin with the separator start a new word when inserted; the plain ones at the end
  // alter a word in place.
  const std::vector<std::string> argumentTokens = {
      std::string(1, S), std::string(1, S) + "--level", std::string(1, S) + "--position", std::string(1, S) + "--moves",
      std::string(1, S) + "--brain", std::string(1, S) + "--", std::string(1, S) + "-1", std::string(1, S) + "+1",
      std::string(1, S) + "99999999999999999999", std::string(1, S) + "\x1b[2J", std::string(1, S) + "%s%n",
      std::string(1, S) + ".", "x", "0", "2", "\t"};
  // The sweep cuts the first seed of each list at many lengths, so no list may be empty.
  // "arguments" stays last because its seeds name in.cv3, in.txt, in.tsv and in.cvw, which the
  // readers before it write. Tokens with zero bytes are built by count, as a literal would end at
  // the first zero.
  return {
      {"saved-game", saved, {"\n", std::string(4, '\xff'), "z9", "\x1b]0;x\x07"}, checkSavedGame},
      {"transcript", transcripts, {"\n", "99999999", "f5", "--", "Black: ", " 9 9 9 9 9 9 9 9\n"}, checkTranscript},
      {"ggf", ggf, {"GM[Chess]", "BO[10 ", "BO[8 ", "TY[10]", "B[PA]", "W[", "]", "\\", "(;", ";)", std::string(1, '\0')}, checkTranscript},
      {"position", positions, {" ", " x", " O", "X", "o", "\t", ";", "junk"}, checkPosition},
      {"solve-file", endings, {"\n", " X", " O", ";", "\r\n", std::string(5000, ' ')}, checkSolveFile},
      {"openings", openings, {"\t", "\n", "f5", "-1", "name\t", std::string(80, 'n')}, checkOpenings},
      {"weights", {bytesOf(archive)}, {std::string(8, '\0'), "newcoeff.dat", std::string(4, '\xff')}, checkWeights},
      {"arguments", argumentSeeds, argumentTokens, checkArguments},
  };
}
