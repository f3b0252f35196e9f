// The Search Threads submenu: every core by default, a choice that the engine takes and "threads.txt"
// keeps across a restart (beside "defaults.dat", which it leaves alone), and a Perfect solve on
// several threads that scores as corvo solve does.
#include <fstream>
#include <sstream>

#include "control/game_search.h"
#include "platform/clipboard.h"
#include "platform/worker_pool.h"
#include "ui/command_ids.h"
#include "ui/threads_setting.h"
#include "window_fixture.h"

using namespace corvo;
using namespace ui_test;

namespace {
class ThreadsMenu : public WindowTest {
 protected:
  static bool checked(int command) { return isMenuItemChecked(main(), command); }
  std::string fileText(const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// A first start uses every core; 4 Threads goes to the engine and to the file, and comes back.
TEST_F(ThreadsMenu, ChoiceIsKeptBesideTheSettings) {
  EXPECT_TRUE(checked(cmd::THREADS_ALL));
  EXPECT_EQ(gameSearchThreads(), availableCores());
  EXPECT_EQ(std::string(menuItemText(main(), cmd::THREADS_ALL)),
            "All Cores (" + std::to_string(availableCores()) + ")");
  ASSERT_TRUE(headlessChooseMenu(cmd::THREADS_FIRST + 2));
  EXPECT_EQ(gameSearchThreads(), 4);
  EXPECT_TRUE(checked(cmd::THREADS_FIRST + 2));
  EXPECT_FALSE(checked(cmd::THREADS_ALL));
  EXPECT_EQ(fileText(THREADS_FILE), "4\n");
  restart();
  EXPECT_EQ(gameSearchThreads(), 4);
  EXPECT_TRUE(checked(cmd::THREADS_FIRST + 2));
  const std::string settings = fileText("defaults.dat");
  ASSERT_TRUE(headlessChooseMenu(cmd::THREADS_ALL));
  EXPECT_EQ(fileText(THREADS_FILE), "all\n");
  EXPECT_EQ(gameSearchThreads(), availableCores());
  restart();
  EXPECT_EQ(fileText("defaults.dat"), settings);
  EXPECT_TRUE(checked(cmd::THREADS_ALL));
}

// A file that holds no count, or one out of range, leaves every core in use; a count no item offers
// is used, with no item checked.
TEST_F(ThreadsMenu, FileOutsideTheChoices) {
  for (const char* text : {"lots\n", "0\n", "257\n", ""}) {
    std::ofstream(folder / THREADS_FILE) << text;
    restart();
    EXPECT_EQ(threadsSetting(), ALL_CORES) << text;
    EXPECT_EQ(gameSearchThreads(), availableCores()) << text;
  }
  std::ofstream(folder / THREADS_FILE) << "3\n";
  restart();
  EXPECT_EQ(gameSearchThreads(), 3);
  for (int c = cmd::THREADS_ALL; c <= cmd::THREADS_LAST; ++c) EXPECT_FALSE(checked(c)) << c;
}

// "Perfect" on 4 threads: the published position's score in the search information (the score corvo
// solve prints for it) and a move that keeps it.
TEST_F(ThreadsMenu, PerfectOnThreadsScoresAsCorvoSolve) {
  setMoveComputer(nullptr);
  headlessChooseMenu(cmd::COMPUTER_OFF);
  headlessChooseMenu(cmd::SEARCH_INFO);
  ASSERT_TRUE(headlessChooseMenu(cmd::THREADS_FIRST + 2));
  // fforum-1-19 line 1: X to move, 14 empties, G8 +18
  setClipboardText("--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO-- X");
  ASSERT_TRUE(headlessChooseMenu(cmd::READ_OX_POSITION));
  settle();
  ASSERT_TRUE(headlessChooseMenu(cmd::PERFECT));
  waitIdle();
  tick();
  EXPECT_NE(status().find("Final Eval: +18 "), std::string::npos) << status();
  EXPECT_EQ(displayed().squares[62], BLACK);  // g8, the only move that keeps +18
}
}  // namespace
