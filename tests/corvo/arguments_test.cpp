// corvo's arguments: every subcommand reads positions and numbers by the same rules, and every refusal
// names the subcommand, the argument and what is wrong.
#include <string>
#include <vector>

#include "tests/corvo/corvo_fixture.h"

namespace {
// Holds the 64 squares without a side to move, so each test can add a side, leave it out, or spoil
// the text in one spot and know that nothing else is wrong with it.
const std::string SQUARES = "--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO--";

// Works on its own copy, so SQUARES stays as it is. Just X and O are mapped; the dashes of the
// empty squares pass through.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c == 'X' ? 'x' : c == 'O' ? 'o' : c);
  return text;
}

// The three subcommands that take --position, each asked about the same text.
std::vector<std::string> positionCommands(const std::string& text) {
  // The command goes through a shell, as the printf substitutions further down rely on. Without
  // the single quotes, blanks and tabs would split the text into several arguments and a ';' would
  // end the command.
  const std::string quoted = "'" + text + "'";
  // The subcommand has to be the first word of each command, because the refusal test cuts the
  // name out at the first blank. Depth 1 and level 1 keep the accepted runs short.
  return {"perft 1 --position " + quoted, "eval --position " + quoted, "best --level 1 --position " + quoted};
}
}  // namespace

using CorvoArguments = CorvoFolder;

// Case does not matter, the side may be left out (black) and blanks may follow it: all three accept.
TEST_F(CorvoArguments, EveryPositionReaderAcceptsTheSameTexts) {
  // In order: the plain form, all lower case, a side with two blanks after it, no side, and
  // leading blanks with a tab before the side.
  for (const std::string& text : {SQUARES + " X", lower(SQUARES) + " x", SQUARES + " o  ", SQUARES, "  " + SQUARES + "\tO"}) {
    for (const std::string& command : positionCommands(text)) {
      const CorvoRun run = runCorvo(command);
      EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
    }
  }
}

// And all three refuse the same texts, with the same kind of message.
TEST_F(CorvoArguments, EveryPositionReaderRefusesTheSameTexts) {
  // Each text has one fault: a word after the side, a ';' after the side, an X joined to the
  // squares with no blank, a letter that is no side, 63 squares, and a character that is no
  // square. The last element is written std::string() because the elements of the list must share
  // one type for the loop to deduce it.
  for (const std::string& text : {SQUARES + " X junk", SQUARES + " X;", SQUARES + "X", SQUARES + " B",
                                  SQUARES.substr(0, 63) + " X", "*" + SQUARES.substr(1) + " X", std::string()}) {
    for (const std::string& command : positionCommands(text)) {
      // "perft 1 --position ..." gives "perft", the name the refusal has to carry.
      const std::string name = command.substr(0, command.find(' '));
      EXPECT_TRUE(refusedWith(runCorvo(command), name, {"--position", "not an o-x position"})) << command;
    }
  }
}

// Numbers are plain digits: no sign, no blank, nothing after them, in every subcommand.
TEST_F(CorvoArguments, NumbersArePlainDigitsEverywhere) {
  // The command already ends with the option, so a value can simply be appended; argument repeats
  // the option as the message must show it. This test writes no file x for solve, so the bad
  // number has to be reported ahead of any trouble with the file.
  struct Case {
    std::string command, argument;
  } options[] = {{"best --brain", "--brain"}, {"eval --brain", "--brain"}, {"selfplay --brain", "--brain"},
                 {"best --level", "--level"}, {"selfplay --level", "--level"}, {"solve x --table-size", "--table-size"}};
  for (const Case& c : options) {
    // A strtol-style reader would take several of these: "+1" and " 1" as 1, "-0" as 0, and "1x"
    // as 1 with the rest dropped. The inner quotes keep the blank inside the argument, and the row
    // of nines is too large for 64 bits, so overflow must be refused and not wrapped or clamped.
    for (const char* value : {"+1", "' 1'", "-0", "1x", "0x1", "''", "99999999999999999999999"}) {
      const std::string command = c.command + " " + value;
      const std::string name = command.substr(0, command.find(' '));
      // "not a" is the part that the differently worded refusals share, such as "not a level" and
      // "not a depth".
      EXPECT_TRUE(refusedWith(runCorvo(command), name, {c.argument, "not a"})) << command;
    }
  }
  // The depth is a positional argument, so "-1" must be reported as a bad DEPTH and not as an
  // unknown option.
  EXPECT_TRUE(refusedWith(runCorvo("perft -1"), "perft", {"DEPTH '-1'", "not a depth"}));
  EXPECT_TRUE(refusedWith(runCorvo("perft +3"), "perft", {"DEPTH '+3'", "not a depth"}));
}

// Each message says which subcommand, which argument and what is wrong.
TEST_F(CorvoArguments, MessagesNameSubcommandArgumentAndFault) {
  // One row is one faulty command line. A new option or subcommand gets its rows here, and a
  // changed message or limit has to be changed here too.
  struct Case {
    std::string command;
    // The name expected in the message. It is one word while the action is missing or unknown
    // ("game") and usually two once it is known ("game show"). The measure rows keep "measure"
    // alone, and so does "train" when the positions file cannot be found.
    const char* subcommand;
    // Pieces of the message: as a rule the argument, quoted with its value if it has one, then the
    // fault, and in some rows the values that would be accepted.
    std::vector<std::string> parts;
  } cases[] = {
      {"best --bogus", "best", {"'--bogus'", "unknown option", "--level N"}},
      {"best --level", "best", {"--level", "missing value", "1, 2, 3, 4, 6, 8, 10, 12, 16 or 18"}},
      {"best --level 5", "best", {"--level '5'", "not a level"}},
      {"best --level 1 --level 2", "best", {"--level", "given twice"}},
      {"best --moves f5z9", "best", {"--moves 'f5z9'", "move 2", "not a square"}},
      {"best --moves f5f5", "best", {"--moves 'f5f5'", "move 2", "not a legal move"}},
      {"best --position '" + std::string(64, 'X') + " X'", "best", {"--position", "the game is over"}},
      {"selfplay --bogus", "selfplay", {"'--bogus'", "unknown option"}},
      {"selfplay --games 0", "selfplay", {"--games '0'", "not a number of games"}},
      {"eval --position", "eval", {"--position", "missing value", "o-x position"}},
      {"eval --weights missing.cvw", "eval", {"--weights 'missing.cvw'", "cannot open"}},
      {"perft 3 4", "perft", {"'4'", "unexpected argument"}},
      {"perft 15", "perft", {"DEPTH '15'", "1 to 14"}},
      {"solve nope.txt", "solve", {"FILE 'nope.txt'", "cannot open", "No such file"}},
      {"solve", "solve", {"FILE", "missing"}},
      {"solve . ", "solve", {"FILE '.'", "is a directory"}},
      {"bench 1", "bench", {"'1'", "unexpected argument"}},
      {"nboard --level 4", "nboard", {"'--level'", "unknown option", "it takes none"}},
      {"game", "game", {"ACTION", "missing", "show or export"}},
      {"game play x", "game", {"ACTION 'play'", "unknown"}},
      {"game show", "game show", {"FILE.cv3", "missing"}},
      {"game show nope.cv3", "game show", {"FILE.cv3 'nope.cv3'", "cannot open"}},
      {"game export nope.cv3 out.ggf", "game export", {"--ggf", "missing"}},
      {"transcript import nope.txt out.cv3", "transcript import", {"IN.txt 'nope.txt'", "cannot open"}},
      {"transcript export a", "transcript export", {"OUT.txt", "missing"}},
      {"weights pack nope.dat out.cvw", "weights pack", {"IN.dat 'nope.dat'", "cannot open"}},
      {"weights unpack nope.cvw out.dat", "weights unpack", {"IN.cvw 'nope.cvw'", "cannot open"}},
      {"book openings nope.tsv out.txt", "book openings", {"IN.tsv 'nope.tsv'", "cannot open"}},
      {"book names", "book", {"ACTION 'names'", "unknown"}},
      {"measure eval positions.txt --count 1x", "measure", {"--count '1x'", "not a number of positions"}},
      {"measure", "measure", {"ACTION", "missing", "eval or moves"}},
      {"measure bogus positions.txt", "measure", {"ACTION 'bogus'", "unknown", "eval or moves"}},
      // --solved may be given again; the first fault is then the missing positions file
      {"measure eval nope.pos --solved a.lab --solved b.lab", "measure", {"cannot open nope.pos"}},
      {"measure eval positions.txt --level 5", "measure", {"--level", "not", "level"}},
      {"match a.cvw b.cvw --level +1", "match", {"--level '+1'", "not a level"}},
      {"match a.cvw b.cvw --workers ' 4'", "match", {"--workers ' 4'", "not a number of worker processes"}},
      {"match a.cvw b.cvw", "match", {"--openings", "missing"}},
      {"measure eval positions.txt --bogus 1", "measure", {"'--bogus'", "unknown option"}},
      {"learn in.cvp --bogus", "learn", {"'--bogus'", "unknown option"}},
      {"learn", "learn", {"IN.cvp", "missing"}},
      {"tourney --level 18", "tourney", {"--level '18'", "not a level: 1, 2, 3, 4, 6, 8, 10, 12 or 16"}},
      {"tourney --pairs 0", "tourney", {"--pairs '0'", "not a number of pairs"}},
      {"label in.cvp", "label", {"OUT.cvp", "missing"}},
      {"label in.cvp out.cvp --shard 3/2", "label", {"--shard '3/2'", "not a share K/N"}},
      {"label in.cvp out.cvp --depth 61", "label", {"--depth '61'", "not a search depth"}},
      {"tourney --worker 1", "tourney", {"'1'", "unexpected argument"}},
      {"learn in.cvp --passes 0", "learn", {"--passes '0'", "not a number of passes"}},
      {"serve --port 65536", "serve", {"--port '65536'", "not a port"}},
      {"serve --name " + std::string(40, 'n'), "serve", {"--name", "longer than 39 characters"}},
      {"serve --bogus", "serve", {"'--bogus'", "unknown option", "--port N"}},
      {"train solve a.pos b.lab --bogus", "train solve", {"'--bogus'", "unknown option"}},
      {"train openings dir out.txt --moves 99", "train openings", {"--moves '99'", "not a number of moves"}},
      {"train", "train", {"ACTION", "missing", "positions, solve, label, openings or fit"}},
      {"train positions dir", "train positions", {"OUT.pos", "missing"}},
      {"train solve a.pos b.lab --max-empties 31", "train solve", {"--max-empties '31'", "0 to 30"}},
      {"train label a.pos b.lab --level 5", "train label", {"--level '5'", "not a level"}},
      {"train fit a.pos b.dat --rate 0.5x", "train fit", {"--rate '0.5x'", "not a rate"}},
      {"train fit a.pos b.dat --rate 0", "train fit", {"--rate '0'", "not a rate above 0"}},
      {"train fit a.pos b.dat --momentum 1", "train fit", {"--momentum '1'", "below 1"}},
      {"train fit a.pos b.dat --prior nan", "train fit", {"--prior 'nan'", "not a prior"}},
      {"train fit a.pos b.dat --threads 257", "train fit", {"--threads '257'", "1 to 256"}},
      // the labels files may be given again: the first fault is then the missing positions file
      {"train fit nope.pos b.dat --solved a.lab --solved b.lab --rate 1e-1", "train", {"nope.pos"}},
      {"book build --bogus 1", "book build", {"'--bogus'", "unknown option"}},
      {"book check book.cvp --bogus", "book check", {"'--bogus'", "unknown option"}},
      {"book check book.cvp", "book check", {"--work", "missing"}},
      {"book build --work w --out o", "book build", {"--wthor", "missing"}},
      {"book build --wthor a --work w --out o --max-loss 1.5x", "book build", {"--max-loss '1.5x'", "not a loss"}},
      {"book build --wthor a --work w --out o --depth 8 --verify-depth 8", "book build", {"--verify-depth", "above --depth"}},
  };
  // Many rows sit one step past a limit: depth 15 against 1 to 14, 257 threads against 1 to 256, a
  // name of 40 characters against 39. EXPECT lets the remaining rows run after a failure, and the
  // printed command tells which row it was.
  for (const Case& c : cases) EXPECT_TRUE(refusedWith(runCorvo(c.command), c.subcommand, c.parts)) << c.command;
}

// A positions file that is a folder, empty, or holds a bad line is refused before any solving; the
// published files with their ';' comments are read.
TEST_F(CorvoArguments, SolveRefusesFoldersAndBadFiles) {
  // On Linux fopen can open a folder for reading and only the read then fails, so a folder needs a
  // check of its own to get this message.
  EXPECT_TRUE(refusedWith(runCorvo("solve " + std::string(CORVO_BINARY_DIR)), "solve", {"is a directory"}));
  write("empty.txt", std::string());
  EXPECT_TRUE(refusedWith(runCorvo("solve empty.txt"), "solve", {"FILE 'empty.txt'", "no position"}));
  write("bad.txt", SQUARES + " X; comment\n" + SQUARES + " X junk\n");
  EXPECT_TRUE(refusedWith(runCorvo("solve bad.txt"), "solve", {"FILE 'bad.txt'", "line 2", "not an o-x position"}));
  // Blanks after the side are harmless in themselves, so the length of about 5000 characters is
  // the only fault.
  write("long.txt", SQUARES + " X" + std::string(5000, ' ') + "\n");
  EXPECT_TRUE(refusedWith(runCorvo("solve long.txt"), "solve", {"line 1", "longer than"}));
}

// Text from the command line is echoed with its control characters escaped.
TEST_F(CorvoArguments, EchoedArgumentsAreEscaped) {
  // The shell's printf turns \033 and \007 into real ESC and BEL bytes, so corvo receives a
  // sequence that would set a terminal's title. The message must show them as the visible text
  // \x1b and \x07.
  const CorvoRun run = runCorvo("best --level \"$(printf '\\033]0;title\\007')\"");
  EXPECT_TRUE(refusedWith(run, "best", {"\\x1b]0;title\\x07"}));
  EXPECT_EQ(run.err.find('\033'), std::string::npos);
  // Here the control sequence stands in place of the subcommand, so there is no subcommand name to
  // expect and the status and the error text are checked directly.
  const CorvoRun unknown = runCorvo("\"$(printf '\\033[2J')\"");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err.find('\033'), std::string::npos) << unknown.err;
}

// An option several commands take is one definition: every one of them refuses a bad value with the
// same words after its own name.
TEST_F(CorvoArguments, SharedOptionsRefuseAlikeEverywhere) {
  // A row groups commands whose limits agree. --level has two rows because the lists of levels
  // differ: best takes 18, tourney stops at 16.
  struct Case {
    std::string option, value;
    // Names such as a, b, f and p.pos only fill the required places. The option's value must be
    // refused before a file is opened or another missing option is noticed.
    std::vector<std::string> commands;
  } cases[] = {
      {"--level", "5", {"best", "selfplay", "measure eval p.pos", "match a b --openings o"}},
      {"--level", "18", {"analyze", "tourney", "train label a b"}},
      {"--jobs", "1025", {"solve f", "tourney", "label a b", "book build", "book check f"}},
      {"--workers", "x", {"match a b", "measure eval p.pos"}},
      {"--table-size", "8", {"solve f", "tourney", "label a b"}},
      {"--seed", "4294967296", {"selfplay", "tourney"}},
      {"--brain", "3", {"best", "eval", "selfplay"}},
      {"--processes", "65", {"best", "solve f"}},
      {"--from-year", "10000", {"measure eval p.pos", "train openings d o", "train solve a b", "book build"}},
      {"--min-empties", "61", {"measure eval p.pos", "train solve a b", "train label a b", "train fit a b"}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each row is compared with its own first command.
    std::string first;
    for (const std::string& command : c.commands) {
      const CorvoRun run = runCorvo(command + " " + c.option + " " + c.value);
      EXPECT_EQ(run.status, 2) << command;
      // Drops the "corvo NAME: " prefix, the one part that may differ: "corvo best: --level '5':
      // not a level" leaves "--level '5': not a level".
      const std::string words = run.err.substr(run.err.find(": ") + 2);
      // rfind with position 0 can match only at the very start, so this tests a prefix.
      EXPECT_EQ(words.rfind(c.option + " '" + c.value + "': not ", 0), 0u) << command << ": " << run.err;
      if (first.empty()) first = words;
      // Compares everything after the name, including the accepted values, so a command with a
      // limit or wording of its own fails here.
      EXPECT_EQ(words, first) << command << " " << c.option;
    }
  }
}

// --jobs and --workers are one count: 0 asks for one worker per core wherever it is taken.
TEST_F(CorvoArguments, ZeroWorkersIsOnePerCore) {
  // The test writes none of these files, so the commands may well fail for another reason. Only a
  // complaint about the 0 itself counts, which is why the status is not checked.
  for (const char* command : {"match a b --openings o --workers 0", "measure eval p.pos --workers 0",
                              "book check f --work w --jobs 0", "label a b --jobs 0 --depth 0"}) {
    const CorvoRun run = runCorvo(command);
    EXPECT_EQ(run.err.find("--workers '0'"), std::string::npos) << command << ": " << run.err;
    EXPECT_EQ(run.err.find("--jobs '0'"), std::string::npos) << command << ": " << run.err;
  }
}
