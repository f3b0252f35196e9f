// corvo transcript import IN.txt OUT.cv3 | corvo transcript export IN.cv3 OUT.txt
#include <cstdio>
#include <cstring>
#include <string>

#include "app/corvo/command.h"
#include "files/saved_game.h"
#include "files/transcript.h"

namespace {
const char* NAME = "transcript";

int importTranscript(const char* in, const char* out) {
  TranscriptGame game;
  setStartBoard(game.startBoard);
  clearMoveList(game.moves);
  int r = importTranscriptFile(in, game);
  if (r == TRANSCRIPT_NO_FILE) return commandError(NAME, (std::string("cannot open ") + in).c_str());
  std::printf("%s\n", transcriptFileMessage(r).c_str());
  if (r == TRANSCRIPT_NONE) return EXIT_BAD_INPUT;
  SavedGame saved;
  saved.startBoard = game.startBoard;
  saved.moves = game.moves;
  readTranscriptPlayerNames(in, saved.blackName, saved.whiteName);
  if (!writeSavedGameFile(out, saved)) return commandError(NAME, (std::string("cannot write ") + out).c_str());
  return 0;
}

int exportTranscript(const char* in, const char* out) {
  SavedGame game;
  int r = readSavedGameFile(in, game);
  if (r != SAVED_GAME_OK)
    return commandError(NAME, (std::string(r == 0 ? "cannot open " : "not a readable saved game: ") + in).c_str());
  std::string text = exportTranscriptText(game.startBoard, game.moves, game.blackName.c_str(), game.whiteName.c_str());
  if (!writeFileAtomically(out, text.data(), text.size()))
    return commandError(NAME, (std::string("cannot write ") + out).c_str());
  return 0;
}

int runTranscript(int argc, char** argv) {
  if (argc == 4 && !std::strcmp(argv[1], "import")) return importTranscript(argv[2], argv[3]);
  if (argc == 4 && !std::strcmp(argv[1], "export")) return exportTranscript(argv[2], argv[3]);
  return commandError(NAME, "usage: corvo transcript import IN.txt OUT.cv3 | corvo transcript export IN.cv3 OUT.txt");
}

CommandRegistration registration({NAME, "import IN.txt OUT.cv3 | export IN.cv3 OUT.txt",
                                  "read a transcript (grid, move string or GGF) into a saved game, or write one",
                                  runTranscript});
}  // namespace
