// File dialogs and the clipboard: the working directory survives browsing, a path that does not fit is
// no choice at all, and the scripted answers and recorded requests of the headless backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/clipboard.h"
#include "platform/file_dialog.h"
#include "platform/headless/headless.h"
#include "platform/window_system.h"

using namespace corvo;

namespace {
// A backend whose dialog wanders off to another folder, as real ones may.
class WanderingDialogs final : public WindowSystem {
 public:
  std::string answer;
  int runLoop() override { return 0; }
  void quit(int) override {}
  void runModal(Window) override {}
  void stopMessageBox(Window, const char*, const char*) override {}
  bool chooseFile(const FileDialogRequest&, std::string& path) override {
    EXPECT_EQ(chdir("/"), 0);
    path = answer;
    return true;
  }
  bool getClipboardText(std::string&) override { return false; }
  void setClipboardText(const std::string&) override {}
};

std::string currentFolder() {
  char here[PATH_MAX];
  return getcwd(here, sizeof here) ? here : "";
}
}  // namespace

// The folder the program started in is current again after the dialog, whatever the dialog did.
TEST(FileDialog, WorkingDirectoryIsRestored) {
  WanderingDialogs wandering;
  installWindowSystem(&wandering);
  std::string before = currentFolder();
  wandering.answer = "/tmp/game.cv3";
  char path[261];
  FileDialogRequest request{NO_WINDOW, false, "Corvalith Othello (*.cv3)", "*.cv3", "*.cv3"};
  EXPECT_TRUE(chooseFile(request, path, sizeof path));
  EXPECT_STREQ(path, "/tmp/game.cv3");
  EXPECT_EQ(currentFolder(), before);
  // A path longer than the buffer would be cut into another file's name: it is refused.
  wandering.answer = "/tmp/" + std::string(300, 'x') + ".cv3";
  EXPECT_FALSE(chooseFile(request, path, sizeof path));
  EXPECT_STREQ(path, "");
  EXPECT_EQ(currentFolder(), before);
  installWindowSystem(nullptr);
}

// Headless dialogs take their answers in order, cancel when none is left, and record what was asked.
TEST(FileDialog, HeadlessAnswersAndClipboard) {
  useHeadlessWindowSystem();
  headlessQueueFileAnswer("saved.cv3");
  headlessQueueFileAnswer(nullptr);
  char path[261];
  FileDialogRequest save{NO_WINDOW, true, "Text Transcript", "*.txt", "*.txt"};
  EXPECT_TRUE(chooseFile(save, path, sizeof path));
  EXPECT_STREQ(path, "saved.cv3");
  EXPECT_FALSE(chooseFile(save, path, sizeof path));
  EXPECT_FALSE(chooseFile(save, path, sizeof path));
  ASSERT_EQ(headlessFileDialogsShown().size(), 3u);
  EXPECT_TRUE(headlessFileDialogsShown()[0].save);
  EXPECT_EQ(headlessFileDialogsShown()[0].filterName, "Text Transcript");

  std::string text;
  EXPECT_FALSE(getClipboardText(text));
  setClipboardText("f5d6c3d3c4");
  ASSERT_TRUE(getClipboardText(text));
  EXPECT_EQ(text, "f5d6c3d3c4");
}
