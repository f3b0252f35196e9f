// The File and Edit menu commands on the headless window: dialogs, titles, clipboard and game states.
#include <cstring>

#include "platform/clipboard.h"
#include "platform/window.h"
#include "tests/ui/window_fixture.h"
#include "ui/command_ids.h"

using namespace corvo;

using namespace ui_test;

namespace {
class FileCommands : public WindowTest {
 protected:
  std::string moves() {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    return std::string(currentGame.moves.entry(1), 2 * moveListLength(currentGame.moves));
  }
  void playHuman(const char* text) {
    currentGame.computerMode = COMPUTER_OFF;
    for (const char* p = text; p[0] && p[1]; p += 2) {
      clickSquare(squareFromText(p));
      settle();
    }
  }
};
}  // namespace

// Save as, new game, load: the same game comes back and the title names the file.
TEST_F(FileCommands, SaveNewGameLoad) {
  playHuman("f5d6c3");
  std::string path = (folder / "my game.cv3").string();
  headlessQueueFileAnswer(path.c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::SAVE_AS));
  ASSERT_EQ(headlessFileDialogsShown().size(), 1u);
  EXPECT_TRUE(headlessFileDialogsShown()[0].save);
  EXPECT_EQ(headlessFileDialogsShown()[0].filterName, "Corvalith Othello (*.cv3)");
  EXPECT_EQ(std::string(windowTitle(main())), "Corvalith 3 Othello - " + path);

  ASSERT_TRUE(headlessChooseMenu(cmd::NEW_GAME));
  settle();
  EXPECT_EQ(moves(), "");
  headlessQueueFileAnswer(path.c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::LOAD));
  EXPECT_EQ(moves(), "f5d6c3");
  EXPECT_EQ(status(), "Game Loaded");
  EXPECT_EQ(displayed().squares[squareFromText("c3")], BLACK);

  // A cancelled dialog changes nothing.
  ASSERT_TRUE(headlessChooseMenu(cmd::LOAD));
  EXPECT_EQ(moves(), "f5d6c3");
}

// A saved game named on the command line, in quotes, is shown at start-up.
TEST_F(FileCommands, CommandLineGameWithSpacesInItsPath) {
  playHuman("f5d6");
  std::string path = (folder / "with space.cv3").string();
  headlessQueueFileAnswer(path.c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::SAVE_AS));
  destroyWindow(windowState.main);
  useHeadlessWindowSystem();
  resetCurrentGame();
  std::string quoted = "\"" + path + "\"";
  StartOptions options;
  options.initEngine = false;
  options.commandLine = quoted.c_str();
  ASSERT_TRUE(startUp(options));
  EXPECT_EQ(moves(), "f5d6");
  EXPECT_STREQ(windowTitle(main()), "Corvalith 3 Othello");
}

// Clipboard transcripts: the first board, the next board, and no text at all.
TEST_F(FileCommands, ClipboardTranscriptAndPositions) {
  setClipboardText("1. f5 d6 2. c3 d3 3. c4 f4 4. f6 f3");
  ASSERT_TRUE(headlessChooseMenu(cmd::PASTE_TRANSCRIPT));
  EXPECT_EQ(moves(), "f5d6c3d3c4f4f6f3");
  EXPECT_EQ(status(), "Found Errors or Incomplete #1");
  EXPECT_TRUE(isStartBoard(displayed()));  // shown at its start

  ASSERT_TRUE(headlessChooseMenu(cmd::NEXT_TRANSCRIPT));
  EXPECT_EQ(status(), "No Transcript Found. 2");

  setClipboardText("--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO-- O");
  ASSERT_TRUE(headlessChooseMenu(2955));
  EXPECT_EQ(status(), "Position Read.");
  EXPECT_EQ(displayed().side, WHITE);
  EXPECT_EQ(displayed().squares[2], BLACK);
}

// Copy, paste and undo through the menus, and key V for the last changed move.
TEST_F(FileCommands, GameStatesThroughMenusAndKeys) {
  settle();
  ASSERT_TRUE(headlessChooseMenu(cmd::PASTE_STATE));
  EXPECT_EQ(status(), "No Game State to Paste.");
  playHuman("f5d6");
  ASSERT_TRUE(headlessChooseMenu(cmd::COPY_STATE));
  playHuman("c3");
  ASSERT_TRUE(headlessChooseMenu(cmd::PASTE_STATE));
  EXPECT_EQ(moves(), "f5d6");
  ASSERT_TRUE(headlessChooseMenu(cmd::UNDO_PASTE));
  EXPECT_EQ(moves(), "f5d6c3");

  headlessPressKey('V');
  EXPECT_EQ(status(), "No Game State to Paste.");
}

// Export Transcript then Import Transcript of that file gives the game back, however short; a file
// without a game leaves the game on the board as it was, with the message.
TEST_F(FileCommands, ExportedTranscriptImportsBack) {
  playHuman("f5d6c3d3c4f4f6f3e6e7");
  const std::string path = (folder / "ten.txt").string();
  headlessQueueFileAnswer(path.c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::EXPORT_TRANSCRIPT));
  ASSERT_TRUE(headlessChooseMenu(cmd::NEW_GAME));
  settle();
  headlessQueueFileAnswer(path.c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::IMPORT_TRANSCRIPT));
  EXPECT_EQ(moves(), "f5d6c3d3c4f4f6f3e6e7");
  EXPECT_EQ(status(), "Transcript Incomplete or has Errors.");

  playHuman("f5d6c3");
  const std::string junk = (folder / "junk.txt").string();
  if (std::FILE* f = std::fopen(junk.c_str(), "w")) {
    std::fputs("no game in here\n", f);
    std::fclose(f);
  }
  const GameBoard before = displayed();
  headlessQueueFileAnswer(junk.c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::IMPORT_TRANSCRIPT));
  EXPECT_EQ(moves(), "f5d6c3");
  const GameBoard after = displayed();
  EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
  EXPECT_EQ(status(), "No Transcripts Found");
}

// A name saved without an extension gets the filter's, so the Load dialog (which also offers "All
// files") lists it; the dialogs open where the last file was chosen, also after a restart.
TEST_F(FileCommands, SavedNamesGetTheFilterExtensionAndDialogsRememberTheFolder) {
  playHuman("f5d6");
  const std::filesystem::path games = folder / "games";
  std::filesystem::create_directories(games);
  headlessQueueFileAnswer((games / "test1").c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::SAVE_AS));
  EXPECT_TRUE(std::filesystem::exists(games / "test1.cv3"));
  EXPECT_FALSE(std::filesystem::exists(games / "test1"));
  EXPECT_EQ(std::string(windowTitle(main())), "Corvalith 3 Othello - " + (games / "test1.cv3").string());
  headlessQueueFileAnswer((games / "notes").c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::EXPORT_TRANSCRIPT));
  EXPECT_TRUE(std::filesystem::exists(games / "notes.txt"));
  headlessQueueFileAnswer((games / "copy.game").c_str());  // an extension of its own stays
  ASSERT_TRUE(headlessChooseMenu(cmd::SAVE_AS));
  EXPECT_TRUE(std::filesystem::exists(games / "copy.game"));

  restart();
  headlessQueueFileAnswer((games / "test1.cv3").c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::LOAD));
  EXPECT_EQ(moves(), "f5d6");
  const std::vector<RecordedFileDialog>& shown = headlessFileDialogsShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].startFolder, games.string());
  EXPECT_TRUE(shown[0].allFiles);
  EXPECT_EQ(shown[0].filterPattern, "*.cv3");
}

// Before any file was chosen the dialog is left to open in the user's documents folder; save dialogs
// offer only their own type.
TEST_F(FileCommands, FirstDialogOpensInTheDocumentsFolder) {
  ASSERT_TRUE(headlessChooseMenu(cmd::SAVE_AS));
  ASSERT_TRUE(headlessChooseMenu(cmd::IMPORT_TRANSCRIPT));
  const std::vector<RecordedFileDialog>& shown = headlessFileDialogsShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].startFolder, "");
  EXPECT_FALSE(shown[0].allFiles);
  EXPECT_EQ(shown[1].startFolder, "");
  EXPECT_TRUE(shown[1].allFiles);
  EXPECT_EQ(shown[1].filterPattern, "*.txt");
}
