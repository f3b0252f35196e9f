// corvo transcript import IN.txt OUT.cv3 | corvo transcript export IN.cv3 OUT.txt
#include <cstdio>
#include <cstring>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/saved_game_argument.h"
#include "files/saved_game.h"
#include "files/transcript.h"

namespace corvo {

namespace {
// Converts between transcript text and saved game files. Import parses the text into a
// TranscriptGame, cuts it at the first illegal move, adds the player names and writes a SavedGame;
// export reads a saved game, builds the full text in memory and writes that. Each direction has a
// table of two file arguments indexed by the same enum, and runTranscript picks the direction.
const char* NAME = "transcript";

enum { IN, OUT, ARGUMENT_COUNT };
const ArgumentSpec IMPORT_ARGUMENTS[ARGUMENT_COUNT] = {
    {"IN.txt", ARGUMENT_TEXT, "", "a transcript file (grid, move string or GGF)", 0, 0, nullptr, true},
    {"OUT.cv3", ARGUMENT_TEXT, "", "the saved game file to write", 0, 0, nullptr, true},
};
const ArgumentSpec EXPORT_ARGUMENTS[ARGUMENT_COUNT] = {
    {"IN.cv3", ARGUMENT_TEXT, "", "a saved game file", 0, 0, nullptr, true},
    {"OUT.txt", ARGUMENT_TEXT, "", "the transcript file to write", 0, 0, nullptr, true},
};

// Returns 0 even when moves were dropped, as long as one legal move is left and the file is
// written; the loss is only printed.
int importTranscript(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments("transcript import", IMPORT_ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const char* in = values[IN].text;
  const char* out = values[OUT].text;
  const std::string named = std::string("IN.txt '") + in + "'";
  // The probe lets openArgumentFile report an unreadable path in the usual form. The import opens
  // the path again by itself, so its own "no file" result is still handled below.
  if (std::FILE* probe = openArgumentFile("transcript import", "IN.txt", in, "r")) std::fclose(probe);
  else return EXIT_BAD_INPUT;
  TranscriptGame game;
  // The board and the empty list are set before the import, so the length test afterwards does not
  // read an unset list.
  setStartBoard(game.startBoard);
  clearMoveList(game.moves);
  int r = importTranscriptFile(in, game);
  if (r == TRANSCRIPT_NO_FILE) return argumentError("transcript import", named.c_str(), "cannot open the file");
  if (r == TRANSCRIPT_NOT_OTHELLO)
    return argumentError("transcript import", named.c_str(), "a GGF record of another game or board size than Othello on 8x8");
  if (r == TRANSCRIPT_NONE || moveListLength(game.moves) <= 0)
    return argumentError("transcript import", named.c_str(), "no transcript found: the text yields no moves");
  // a transcript with errors keeps its moves up to the first illegal one: the saved game holds no others
  const int stored = moveListLength(game.moves);
  // stored is taken before the cut because the message needs both lengths. With 40 moves read and
  // move 31 illegal, kept is 30 and moves 31 to 40 are reported as left out.
  const int kept = keepLegalMoves(game.startBoard, game.moves, stored);
  if (kept == 0) return argumentError("transcript import", named.c_str(), "move 1 is not a legal move: no game to save");
  std::printf("%s\n", transcriptFileMessage(r).c_str());
  if (kept < stored) std::printf("Moves %d to %d are left out: move %d is not legal.\n", kept + 1, stored, kept + 1);
  SavedGame saved;
  saved.startBoard = game.startBoard;
  saved.moves = game.moves;
  // The names are not part of TranscriptGame, so they come from a second reading of the text file.
  readTranscriptPlayerNames(in, saved.blackName, saved.whiteName);
  if (!writeSavedGameFile(out, saved))
    return argumentError("transcript import", (std::string("OUT.cv3 '") + out + "'").c_str(), "cannot write the file");
  return 0;
}

int exportTranscript(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments("transcript export", EXPORT_ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const char* in = values[IN].text;
  const char* out = values[OUT].text;
  SavedGame game;
  // No message is added here, while a failed write below has to print its own.
  if (!readSavedGameArgument("transcript export", "IN.cv3", in, game, true)) return EXIT_BAD_INPUT;
  std::string text = exportTranscriptText(game.startBoard, game.moves, game.blackName.c_str(), game.whiteName.c_str());
  if (!writeFileAtomically(out, text.data(), text.size()))
    return argumentError("transcript export", (std::string("OUT.txt '") + out + "'").c_str(), "cannot write the file");
  return 0;
}

const CommandAction ACTIONS[] = {{"import", importTranscript}, {"export", exportTranscript}};

int runTranscript(int argc, char** argv) {
  // The 2 is the number of rows in ACTIONS.
  return runAction(NAME, ACTIONS, 2, argc, argv);
}

CommandRegistration registration({NAME, "import IN.txt OUT.cv3 | export IN.cv3 OUT.txt",
                                  "read a transcript (grid, move string or GGF) into a saved game, or write one",
                                  runTranscript});
}  // namespace

}  // namespace corvo
