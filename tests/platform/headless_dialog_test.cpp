// Dialogs from templates: control state, automatic check boxes and radio groups, edit notifications
// for the program's own changes, owner-drawn buttons, modal scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_units.h"
#include "platform/drawing.h"
#include "platform/headless/headless.h"
#include "platform/window_system.h"

using namespace corvo;

namespace {
std::vector<std::pair<int, int>> commands;  // control, notification
std::string textAtNotification;

std::intptr_t panelProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_COMMAND) {
    commands.emplace_back(commandNumber(a), commandNotification(a));
    if (commandNumber(a) == 112) textAtNotification = controlText(dialog, 112);
    return 1;
  }
  if (message == MSG_DRAW_ITEM) {
    DrawContext* dc = beginDrawing(dialog, static_cast<int>(a));
    fillRect(dc, 2, 2, 30, 20, rgb(0xCC, 0xCC, 0x99));
    drawText(dc, 5, 5, "An", rgb(0, 0, 0));
    endDrawing(dc);
    return 1;
  }
  return 0;
}

const ControlTemplate PANEL_CONTROLS[] = {
    {122, ControlKind::CENTERED_LABEL, "", 29, 22, 93, 10, 0},
    {112, ControlKind::MULTILINE_EDIT, "", 14, 144, 125, 74, 0},
    {114, ControlKind::BUTTON, "Go", 11, 255, 19, 14, 0},
    {115, ControlKind::OWNER_DRAWN_BUTTON, "An", 31, 255, 21, 14, 0},
    {102, ControlKind::CHECK_BOX, "Only pause", 10, 10, 100, 10, 0},
    {104, ControlKind::RADIO_BUTTON, " Black", 10, 30, 40, 10, 0},
    {105, ControlKind::RADIO_BUTTON, " White", 10, 40, 40, 10, 0},
    {109, ControlKind::RADIO_BUTTON, " 1 Minute", 10, 50, 40, 10, CONTROL_GROUP},
    {110, ControlKind::RADIO_BUTTON, " 2 Minute", 10, 60, 40, 10, 0},
    {117, ControlKind::LABEL, "Practice Session", 10, 70, 40, 10, CONTROL_HIDDEN},
};
const DialogTemplate PANEL{"CLIENT", "", 270, 0, 154, 284, DIALOG_CHILD | DIALOG_BORDER, PANEL_CONTROLS,
                           static_cast<int>(sizeof PANEL_CONTROLS / sizeof PANEL_CONTROLS[0])};

std::intptr_t mainProc(Window w, int m, std::intptr_t a, std::intptr_t b) { return defaultWindowProc(w, m, a, b); }

class HeadlessDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    useHeadlessWindowSystem();
    commands.clear();
    MainWindowSpec spec{"CorvoClass", "Corvalith 3 Othello", 639, 472, mainProc, nullptr, 0, nullptr};
    main = createMainWindow(spec);
    panel = createDialog(PANEL, main, panelProc, 0);
    ASSERT_NE(panel, NO_WINDOW);
    commands.clear();
  }
  Window main = NO_WINDOW;
  Window panel = NO_WINDOW;
};
}  // namespace

// Dialog units become pixels with the 8-point font's base units, rounded to the nearest pixel.
TEST(DialogUnits, Conversion) {
  struct Case {
    int units, x, y;
  } cases[] = {{0, 0, 0}, {1, 2, 2}, {4, 6, 7}, {154, 231, 462}, {270, 405, 439}, {284, 426, 462}};
  for (const Case& c : cases) {
    EXPECT_EQ(dialogUnitsToPixelsX(c.units), c.x) << c.units;
  }
  EXPECT_EQ(dialogUnitsToPixelsY(284), 462);
  EXPECT_EQ(dialogUnitsToPixelsY(8), 13);
  EXPECT_EQ(dialogUnitsToPixelsY(144), 234);
}

// A child panel is placed and sized in pixels from its template.
TEST_F(HeadlessDialog, PanelGeometry) {
  WindowRecord* record = windowRecord(panel);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->x, 405);
  EXPECT_EQ(record->width, 231);
  EXPECT_EQ(record->height, 462);
  EXPECT_EQ(findDialog("CLIENT"), panel);
  EXPECT_EQ(dialogParent(panel), main);
}

// Setting the status box's text notifies the panel, which then already reads the new text.
TEST_F(HeadlessDialog, ProgramTextChangesNotifyEdits) {
  setControlText(panel, 112, "The Game Begins.");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], std::make_pair(112, static_cast<int>(NOTIFY_EDIT_CHANGED)));
  EXPECT_EQ(textAtNotification, "The Game Begins.");
  setControlText(panel, 122, "Player");  // labels do not notify
  EXPECT_EQ(commands.size(), 1u);
  EXPECT_TRUE(userEditText(panel, 112, "typed\r\nline"));
  EXPECT_EQ(commands.size(), 2u);
  EXPECT_EQ(editLineCount(panel, 112), 2);
  char cut[4];
  EXPECT_EQ(getControlText(panel, 112, cut, sizeof cut), 3);
  EXPECT_STREQ(cut, "typ");
}

// Clicks: buttons notify; check boxes flip first; radio buttons clear only their own group; hidden or
// disabled controls cannot be clicked.
TEST_F(HeadlessDialog, ClicksChecksAndRadioGroups) {
  EXPECT_TRUE(clickControl(panel, 114));
  EXPECT_TRUE(clickControl(panel, 102));
  EXPECT_TRUE(isChecked(panel, 102));
  EXPECT_TRUE(clickControl(panel, 109));
  EXPECT_TRUE(clickControl(panel, 105));
  EXPECT_TRUE(isChecked(panel, 109));
  EXPECT_TRUE(isChecked(panel, 105));
  EXPECT_TRUE(clickControl(panel, 104));
  EXPECT_FALSE(isChecked(panel, 105));
  EXPECT_TRUE(isChecked(panel, 109));
  checkRadioButton(panel, 109, 110, 110);
  EXPECT_FALSE(isChecked(panel, 109));
  EXPECT_FALSE(clickControl(panel, 117));
  enableControl(panel, 114, false);
  EXPECT_FALSE(clickControl(panel, 114));
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[0].first, 114);
  EXPECT_EQ(commands[1].first, 102);
}

// The owner-drawn button is painted by the procedure into its own image.
TEST_F(HeadlessDialog, OwnerDrawnButton) {
  EXPECT_EQ(headlessDrawnText(panel, 115), "An");
  EXPECT_EQ(headlessPixel(panel, 10, 15, 115), rgb(0xCC, 0xCC, 0x99));
  EXPECT_TRUE(clickControl(panel, 115));
}

namespace {
int pauseTenths = 5;
std::intptr_t timeBoxProc(Window dialog, int message, std::intptr_t a, std::intptr_t b) {
  if (message == MSG_INIT_DIALOG) {
    setControlNumber(dialog, 100, static_cast<unsigned>(b));
    return 1;
  }
  if (message == MSG_COMMAND) {
    if (commandNumber(a) == 1) {
      pauseTenths = static_cast<int>(getControlNumber(dialog, 100));
      endDialog(dialog, 1);
    }
    if (commandNumber(a) == 2) endDialog(dialog, 2);
    return 1;
  }
  return 0;
}
const ControlTemplate TIME_CONTROLS[] = {
    {100, ControlKind::NUMBER_EDIT, "", 10, 10, 40, 12, 0},
    {1, ControlKind::DEFAULT_BUTTON, "Ok", 10, 60, 40, 14, 0},
    {2, ControlKind::BUTTON, "Cancel", 60, 60, 40, 14, 0},
};
const DialogTemplate TIME_BOX{"TimeBox", "Pause before moving", 0, 0, 180, 89, 0, TIME_CONTROLS, 3};
}  // namespace

// Modal dialogs run their script and return the end code; without a script they are closed (command 2).
TEST_F(HeadlessDialog, ModalDialogScripts) {
  headlessQueueModalScript([](Window dialog) {
    EXPECT_STREQ(controlText(dialog, 100), "5");
    userEditText(dialog, 100, "12x");
    clickControl(dialog, 1);
  });
  EXPECT_EQ(dialogBox(TIME_BOX, main, timeBoxProc, 5), 1);
  EXPECT_EQ(pauseTenths, 12);
  EXPECT_EQ(dialogBox(TIME_BOX, main, timeBoxProc, 7), 2);
  EXPECT_EQ(pauseTenths, 12);
  ASSERT_EQ(headlessModalDialogsOpened().size(), 2u);
  EXPECT_EQ(headlessModalDialogsOpened()[1], "TimeBox");
  EXPECT_EQ(findDialog("TimeBox"), NO_WINDOW);
}
