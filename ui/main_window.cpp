#include "ui/main_window.h"

#include <cstring>
#include <string>
#include <vector>

#include "control/analysis.h"
#include "control/game_control.h"
#include "control/game_search.h"
#include "control/thinking_thread.h"
#include "engine/search/book.h"
#include "engine/search/engine_init.h"
#include "engine/search/opening_names.h"
#include "engine/search/transposition_table.h"
#include "files/slots/game_state_slots.h"
#include "game/current_game.h"
#include "game/game_view.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/drawing.h"
#include "platform/menu.h"
#include "platform/message_report.h"
#include "platform/status_channel.h"
#include "ui/board_geometry.h"
#include "ui/board_view.h"
#include "ui/command_ids.h"
#include "ui/commands.h"
#include "ui/art/picture_art.h"
#include "ui/file_commands.h"
#include "ui/menu_table.h"
#include "ui/threads_setting.h"
#include "ui/net_play.h"
#include "ui/side_panel.h"
#include "ui/tool_commands.h"
#include "ui/ui_settings.h"
#include "ui/review_graph.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
NetworkMessageHook networkHook = nullptr;
void (*networkShutdown)() = nullptr;

// --- What game control and the thinking thread tell and ask of the window ---
void viewNamesChanged() { showPlayerNames(); }
// The mode's menu item is the one checked; the owner-drawn analyse button shows whether analysis runs
// and is painted once the message loop comes back.
void viewComputerModeChanged(int oldMode, int newMode) {
  if ((oldMode == COMPUTER_ANALYSE || newMode == COMPUTER_ANALYSE) && windowState.panel.dialog != NO_WINDOW)
    postMessage(windowState.panel.dialog, MSG_REPAINT_CONTROL, panel::ANALYSE, 0);
  for (int mode = COMPUTER_WHITE; mode <= COMPUTER_ANALYSE; ++mode)
    checkMenuItem(windowState.main, cmd::COMPUTER_WHITE + mode - 1, mode == newMode);
}
// During set-up the to-start and to-end buttons choose the side to move.
void viewSetupChanged(bool settingUp) {
  if (windowState.panel.dialog == NO_WINDOW) return;
  setControlText(windowState.panel.dialog, panel::TO_START, settingUp ? "BL" : "<<");
  setControlText(windowState.panel.dialog, panel::TO_END, settingUp ? "WH" : ">>");
}
void viewSetTitle(const char* title) { setWindowTitle(windowState.main, title); }
// Any thread: the window thread draws when it handles the request.
void viewRedrawBoard() { postMessage(windowState.main, MSG_REDRAW_BOARD, 0, 0); }
void viewWaitCursor() { setCursor(CURSOR_WAIT); }
void viewBeep() { messageBeep(); }
void viewAnimationStep() { animationStep(); }
// Without a panel the game's rules still run: the clocks go on and a finished game is over.
void viewRefreshPanel() {
  static RefreshMarks withoutPanel;
  if (windowState.panel.dialog != NO_WINDOW)
    postMessage(windowState.panel.dialog, MSG_COMMAND, cmd::PANEL_REFRESH, cmd::PANEL_REFRESH);
  else
    refreshGameRules(withoutPanel);
}
const GameView WINDOW_VIEW{viewNamesChanged, viewComputerModeChanged, viewSetupChanged,  viewSetTitle,    viewRedrawBoard,
                           viewWaitCursor,   viewBeep,                viewAnimationStep, viewRefreshPanel};

// Nobody can play while a box stands (its loop keeps the timer going): the clocks wait.
void messageBoxSink(const char* text, const char* caption) {
  holdClocks(true);
  stopMessageBox(windowState.main, text, caption);
  holdClocks(false);
}

// The menu bar in the platform's form, built once from the menu table.
const std::vector<MenuItem>& menuBar() {
  static std::vector<MenuItem> items = [] {
    std::vector<MenuItem> out;
    bool open = false;
    for (int i = 0; i < menuTableSize(); ++i) {
      const MenuEntry& e = menuTable()[i];
      if (e.kind == MenuRow::Title) {
        if (open) out.push_back({MENU_END, nullptr, 0, 0});
        out.push_back({MENU_POPUP, e.text, 0, 0});
        open = true;
      } else if (e.kind == MenuRow::Submenu) {
        out.push_back({MENU_POPUP, e.text, 0, 0});
      } else if (e.kind == MenuRow::SubmenuEnd) {
        out.push_back({MENU_END, nullptr, 0, 0});
      } else if (e.kind == MenuRow::Separator) {
        out.push_back({MENU_SEPARATOR, nullptr, 0, 0});
      } else if (e.kind == MenuRow::Item) {
        out.push_back({MENU_ITEM, e.text, e.command, 0});
      }  // a command without an item (keys, posted messages) shows no empty row in a menu
    }
    if (open) out.push_back({MENU_END, nullptr, 0, 0});
    return out;
  }();
  return items;
}

// "\"path\"" -> "path": a quoted command line loses its first and last character.
std::string savedGamePath(const char* commandLine) {
  std::string line = commandLine ? commandLine : "";
  if (!line.empty() && line.front() == '"') line = line.size() >= 2 ? line.substr(1, line.size() - 2) : "";
  return line;
}

void paintWindow() {
  DrawContext* dc = beginDrawing(windowState.main);
  if (!dc) return;
  fillRect(dc, 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT, rgb(0x44, 0x44, 0x44));
  // The frame's letters and digits follow the board's orientation ("boardb" is the upright one).
  static const char* const FRAMES[4] = {"boardb", "boardb1", "boardb2", "boardb3"};
  drawBitmap(dc, FRAMES[windowState.view.orientation.load() & 3], BOARD_PICTURE_X, BOARD_PICTURE_Y);
  drawCurrentBoard(dc);
  endDrawing(dc);
}

Cell squareUnderMouse() { return squareAt(windowState.mouseX, windowState.mouseY, windowState.view.orientation.load()); }

void paintSetupSquare(bool erase, int modifiers) {
  Cell cell = squareUnderMouse();
  if (setupPaint(cell.column, cell.row, erase, (modifiers & MOD_SHIFT) != 0)) drawCurrentBoard();
}

void storeMouse(std::intptr_t b) {
  windowState.mouseX = mouseX(b);
  windowState.mouseY = mouseY(b);
}

void handleKey(int key) {
  // A development tool holds the engine and the board until it ends; S stops it.
  if (toolJobActive() && key != 'S') return;
  if (key >= '1' && key <= '5') {
    addBookPosition('0' + key - '1');
    return;
  }
  switch (key) {
    case '6': removeBookPosition(); break;
    case '9': appendToGameLog(); break;
    case 'B': toggleSetup(); break;
    case 'E': handleCommand(cmd::EVALUATE, windowState.main); break;
    case 'M': suggestMove(); break;
    case 'N': nextSolvedPosition(); break;
    case 'R': replayLastMove(); break;
    case 'S': stopThinking(); break;
    case 'T': handleCommand(cmd::TABLE_INFO, windowState.main); break;
    case 'V': pasteStateCommand(SLOT_LAST_CHANGED); break;
    case 'Z': takeOverCommand(); break;
    default: break;
  }
}

bool isNetworkMessage(int message) {
  return message == MSG_NET_CLIENT || message == MSG_NET_LISTEN ||
         (message >= MSG_NET_ENTRY_FIRST && message <= MSG_NET_ENTRY_LAST);
}
}  // namespace

void setNetworkMessageHook(NetworkMessageHook hook) { networkHook = hook; }
void setNetworkShutdownHook(void (*hook)()) { networkShutdown = hook; }

void mainTimerTick() {
  // A text another thread left for the status box.
  static char waiting[DEFERRED_STATUS_CHARS + 1];
  if (takeDeferredStatus(waiting, sizeof waiting)) {
    writeStatus(waiting, false);
    keepResultLast(waiting);
  }
  toolTimerTick();
  showTimeLimitInForce();
  // The half second of a replay holds everything else; otherwise game control's tick (file
  // game, animation frame or engine start) ends by asking the panel to refresh.
  if (replayWaiting()) {
    viewRefreshPanel();
    return;
  }
  timerTick();
}

std::intptr_t mainWindowProc(Window window, int message, std::intptr_t a, std::intptr_t b) {
  if (networkHook && networkHook(window, message, a, b)) return 1;
  WindowState& w = windowState;
  switch (message) {
    case MSG_DESTROY:
      killTimer(window, MAIN_TIMER);
      // A search still running would outlive the tables it reads.
      stopEngineAndWait();
      writeSettings();
      if (networkShutdown) networkShutdown();
      setStatusSink(nullptr);
      setMessageBoxSink(nullptr);
      setGameView(nullptr);
      w.panel.dialog = NO_WINDOW;
      postQuitMessage(0);
      return 0;
    case MSG_PAINT:
      paintWindow();
      return 0;
    case MSG_ERASE_BACKGROUND:
      return 1;
    case MSG_SET_CURSOR:
      updateCursor();
      return 0;
    case MSG_KEY_DOWN:
      handleKey(static_cast<int>(a));
      return 1;
    case MSG_COMMAND:
      handleCommand(commandNumber(a), window);
      return 0;
    case MSG_TIMER:
      if (a == MAIN_TIMER) mainTimerTick();
      return 1;
    case MSG_MOUSE_MOVE:
      storeMouse(b);
      updateCursor();
      if (currentGame.setupState.load() == SETUP_ACTIVE && (w.leftHeld || w.rightHeld)) {
        paintSetupSquare(w.rightHeld, static_cast<int>(a));
        return 0;
      }
      return 1;
    case MSG_LEFT_DOWN: {
      storeMouse(b);
      w.leftHeld = true;
      setFocus(window);
      int setup = currentGame.setupState.load();
      if (setup == SETUP_ACTIVE) {
        paintSetupSquare(false, static_cast<int>(a));
      } else if (setup == SETUP_NONE) {
        Cell cell = squareUnderMouse();
        humanMoveAt(cell.column, cell.row);
      }
      return 0;
    }
    case MSG_LEFT_UP:
      w.leftHeld = false;
      return 0;
    case MSG_RIGHT_DOWN:
      storeMouse(b);
      w.rightHeld = true;
      setFocus(window);
      if (currentGame.setupState.load() == SETUP_ACTIVE) paintSetupSquare(true, static_cast<int>(a));
      return 0;
    case MSG_RIGHT_UP:
      w.rightHeld = false;
      return 0;
    case MSG_MIDDLE_DOWN:
      if (currentGame.setupState.load() == SETUP_NONE) handleCommand(cmd::SHOW_MOVES, window);
      return 0;
    case MSG_REDRAW_BOARD:
      if (!animationRunning()) drawCurrentBoard();
      return 0;
    default:
      if (isNetworkMessage(message)) return 0;  // no network layer took it
      return defaultWindowProc(window, message, a, b);
  }
}

bool startUp(const StartOptions& options) {
  // The order matters: the settings come before the table (its size) and the check marks, the panel
  // before the new game (its labels), and the engine's tables last (their message boxes need the
  // window).
  resetWindowState();
  clearReviewGraph();
  usePictureArt();  // before the window: its icon is one of them
  const std::vector<MenuItem>& menu = menuBar();
  MainWindowSpec spec{MAIN_WINDOW_CLASS, WINDOW_TITLE, CLIENT_WIDTH, CLIENT_HEIGHT, mainWindowProc,
                      menu.data(), static_cast<int>(menu.size()), "CorvoIcon"};
  windowState.main = createMainWindow(spec);
  if (windowState.main == NO_WINDOW) return false;
  gameSearchSettings.solveProgressShown = true;
  setGameView(&WINDOW_VIEW);
  // Progress reports move the suggestion frame from the thinking thread: a queued repaint.
  setBoardRedraw(viewRedrawBoard);
  installGameLinks();
  if (options.messageBoxes) setMessageBoxSink(messageBoxSink);
  menusForLocalPlay();
  std::memset(currentGame.comments, 0, sizeof currentGame.comments);
  markSlotsEmpty();
  // The pictures are drawn on demand; the disc cursors are known by name.
  loadCursor("wcursor");
  loadCursor("bcursor");
  setCursor(CURSOR_ARROW);
  loadOpeningNames();
  readSettings();
  readThreadsSetting();
  gameEngine().table.allocate();
  checkMenusFromSettings();
  if (windowState.panel.dialog == NO_WINDOW) createSidePanel(windowState.main);
  showPlayerNames();
  newGame(currentGame.board);
  std::string path = savedGamePath(options.commandLine);
  if (!path.empty() && loadGameAtStartUp(path.c_str())) drawCurrentBoard();
  setTimer(windowState.main, MAIN_TIMER, TIMER_PERIOD_MS);
  showWindow(windowState.main);
  invalidateWindow(windowState.main);
  // Socket messages go to the network layer from here on.
  installNetPlay();
  if (options.initEngine) initGameEngine();
  // The timer runs under the start-up message boxes, which may stand for a while: the clocks start
  // only now that play can begin.
  currentGame.blackSeconds = 0;
  currentGame.whiteSeconds = 0;
  currentGame.lostOnTime = false;
  currentGame.clockReference = monotonicMs();
  return true;
}

int runCorvalith(const StartOptions& options) {
  if (!startUp(options)) return 0;
  return runMessageLoop();
}

}  // namespace corvo
