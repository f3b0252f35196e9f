// corvo game show FILE.cv3 | corvo game export --ggf IN.cv3 OUT.ggf
#include <cstdio>
#include <cstring>
#include <string>

#include "app/corvo/command.h"
#include "files/ggf.h"
#include "files/saved_game.h"
#include "game/rules.h"

namespace {
const char* NAME = "game";

int loadOrComplain(const char* path, SavedGame& game) {
  int r = readSavedGameFile(path, game);
  if (r == SAVED_GAME_OK) return 0;
  std::string message = std::string(r == 0 ? "cannot open " : "not a readable saved game: ") + path;
  return commandError(NAME, message.c_str());
}

int showGame(const char* path) {
  SavedGame game;
  if (int bad = loadOrComplain(path, game)) return bad;
  int length = moveListLength(game.moves);
  std::printf("%.*s\n", 2 * length, game.moves.entry(1));
  std::printf("Black: %s\nWhite: %s\n", game.blackName.c_str(), game.whiteName.c_str());
  DiscCount count = countDiscs(replayMoveList(game.startBoard, game.moves, length));
  std::printf("Discs: black %d, white %d\n", count.black, count.white);
  std::printf("Shown at move %d of %d\n", game.moves.currentIndex(), length);
  for (int i = 0; i < COMMENT_COUNT; ++i) {
    if (game.comments[i].empty()) continue;
    std::string text = game.comments[i];
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    std::printf("%d: %s\n", i, text.c_str());
  }
  return 0;
}

int exportGgf(const char* in, const char* out) {
  SavedGame game;
  if (int bad = loadOrComplain(in, game)) return bad;
  std::string text = exportGgfText(game.startBoard, game.moves, game.blackName.c_str(), game.whiteName.c_str());
  text += '\n';
  if (!writeFileAtomically(out, text.data(), text.size()))
    return commandError(NAME, (std::string("cannot write ") + out).c_str());
  return 0;
}

int runGame(int argc, char** argv) {
  if (argc == 3 && !std::strcmp(argv[1], "show")) return showGame(argv[2]);
  if (argc == 5 && !std::strcmp(argv[1], "export") && !std::strcmp(argv[2], "--ggf")) return exportGgf(argv[3], argv[4]);
  return commandError(NAME, "usage: corvo game show FILE.cv3 | corvo game export --ggf IN.cv3 OUT.ggf");
}

CommandRegistration registration({NAME, "show FILE.cv3 | export --ggf IN.cv3 OUT.ggf",
                                  "print a saved game (moves, names, discs, comments) or write it as a GGF record",
                                  runGame});
}  // namespace
