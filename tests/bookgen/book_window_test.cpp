// The window's start-up reads the shipped book without its error box and with every record.
#include <gtest/gtest.h>

#include "bookgen_test_support.h"
#include "control/game_search.h"
#include "engine/search/book.h"
#include "game/current_game.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "ui/main_window.h"
#include "ui/window_state.h"

using namespace corvo;

namespace {
class BookAtStartUp : public bookgentest::InTempFolder {};
}  // namespace

TEST_F(BookAtStartUp, TheShippedBookLoadsWithoutTheBookErrorBox) {
  // The fixture has made its empty temporary folder the working folder, so the book must be copied
  // in before start-up looks for it.
  std::filesystem::copy_file(bookgentest::SOURCE_DIR + "/data/bookn3.cvp", path("bookn3.cvp"));
  // This comes before startUp so that its window and message boxes go to the headless system,
  // where the boxes can be read back.
  useHeadlessWindowSystem();
  StartOptions options;
  options.initEngine = true;
  ASSERT_TRUE(startUp(options));
  for (const auto& box : headlessMessageBoxes()) EXPECT_EQ(box.text.find("bookn2.cvp"), std::string::npos) << box.text;
  // More than 1000 records tells a real load from an empty book.
  EXPECT_GT(gameBook().bookSize, 1000);
  destroyWindow(windowState.main);
}
