// A long random session: the window logic on the headless backend takes a seeded stream of clicks,
// keys, menu commands, navigation, set-up, saves and loads, engine moves and stops. After every event
// the game record replays to the board shown, the side panel's disc counts agree with that board,
// every game saved reads back, and the event (with the ticks that settle it) ends within a bound.
// Not part of the quick suite: scripts/random-session runs it (CORVO_SESSION_EVENTS, _SEED).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "files/saved_game.h"
#include "platform/clipboard.h"
#include "tests/ui/window_fixture.h"
#include "ui/command_ids.h"

using namespace corvo;

using namespace ui_test;

namespace {
// The engine stand-in: a random legal move after a few short waits in which a stop is seen, so that
// stops land while the thinking thread runs.
std::mt19937 engineRandom(7);
int randomLegalComputer(int, const GameBoard& board, bool) {
  for (int i = 0; i < 3 && !currentGame.stopRequested.load(); ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(30));
  int legal[64], n = 0;
  for (int s = 0; s < 64; ++s)
    if (isLegalMove(s % 8, s / 8, board, board.side)) legal[n++] = s;
  return n ? legal[engineRandom() % n] : -1;
}

std::string boardText(const GameBoard& b) {
  std::string text;
  for (std::uint8_t v : b.squares) text += v == BLACK ? 'X' : v == WHITE ? 'O' : '-';
  return text + (b.side == WHITE ? " O" : " X");
}

long fromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Menu commands that need no engine tables beyond the stand-in (a modal dialog closes at once on the
// headless backend); the file commands are events of their own, with a file answer queued first.
const int COMMANDS[] = {cmd::NEW_GAME,       cmd::COMPUTER_WHITE,  cmd::COMPUTER_BLACK,    cmd::COMPUTER_OFF,
                        cmd::SELF_PLAY,      cmd::SETUP,           cmd::SUGGEST,           cmd::LEVEL_FIRST,
                        cmd::LEVEL_FIRST + 3, cmd::LIMIT_1,        cmd::LIMIT_NONE,        cmd::RESET_CLOCK,
                        cmd::SHOW_MOVES,     cmd::ORIENTATION,     cmd::REPLAY_LAST,       cmd::SWAP_NAMES,
                        cmd::COPY_STATE,     cmd::PASTE_STATE,     cmd::UNDO_PASTE,        cmd::PASTE_LAST_LOADED,
                        cmd::PASTE_LAST_CHANGED, cmd::COPY_TRANSCRIPT, cmd::PASTE_TRANSCRIPT, cmd::NEXT_TRANSCRIPT,
                        cmd::READ_OX_POSITION, cmd::ANIMATION_NONE, cmd::ANIMATION_FAST,   cmd::PERFECT,
                        cmd::WIN_LOSS,       cmd::OPENINGS_FIRST,  cmd::BRAIN_FIRST + 1,   cmd::BRAIN_FIRST,
                        cmd::SET_NAMES,      cmd::PAUSE_TIME,      cmd::ABOUT,             cmd::NEXT_OPENING};
const int KEYS[] = {'B', 'M', 'R', 'S', 'Z', 'V'};
const int BUTTONS[] = {panel::TO_START, panel::STEP_BACK, panel::STEP_FORWARD, panel::TO_END, panel::GO};

enum EventKind { CLICK, SETUP_CLICK, KEY, COMMAND, BUTTON, SAVE, LOAD, EXPORT_IMPORT, CLIPBOARD, TICKS, KINDS };
const char* KIND_NAMES[KINDS] = {"click", "set-up click", "key", "command", "button", "save", "load",
                                 "export+import", "clipboard text", "ticks"};

class RandomSession : public WindowTest {
 protected:
  std::mt19937 random{1};
  int counts[KINDS] = {};
  long slowestMs = 0;
  int saves = 0;
  long checked = 0;  // events after which the game stood still and was checked
  std::string recent[12];  // the last events, shown with a failure
  long eventNumber = 0;

  void note(const std::string& what) { recent[eventNumber % 12] = std::to_string(eventNumber) + " " + what; }
  std::string lastEvents() const {
    std::string out;
    for (long e = eventNumber - 11; e <= eventNumber; ++e)
      if (e > 0) out += "\n  " + recent[e % 12];
    return out;
  }

  int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  void setupClick() {
    const int square = pick(64);
    const int o = windowState.view.orientation.load();
    const int x = cellLeft(square, o) + 16, y = cellTop(square, o) + 16;
    const int how = pick(3);
    note("set-up click " + std::to_string(square) + " " + std::to_string(how));
    if (how == 0) headlessMouseButton(MSG_RIGHT_DOWN, x, y);
    else headlessClick(x, y, how == 1 ? MOD_SHIFT : 0);
  }

  void saveAndReadBack() {
    const std::string path = "game" + std::to_string(pick(3)) + ".cv3";
    note("save " + path);
    headlessQueueFileAnswer(path.c_str());
    headlessChooseMenu(cmd::SAVE_AS);
    settle();
    SavedGame back;
    const int read = readSavedGameFile(path.c_str(), back);
    ++saves;
    ASSERT_EQ(read, SAVED_GAME_OK) << "the game saved as " << path << " does not read back";
  }

  void clipboardText() {
    // a little of everything the clipboard readers take: moves, o-x squares, junk
    std::string text;
    const char alphabet[] = "abcdefgh12345678XO-. \nf5d6c3";
    for (int i = pick(120); i > 0; --i) text += alphabet[pick(sizeof alphabet - 1)];
    setClipboardText(text.c_str());
    const int command = pick(2) ? cmd::PASTE_TRANSCRIPT : cmd::READ_OX_POSITION;
    note("clipboard " + std::to_string(command) + " '" + text + "'");
    headlessChooseMenu(command);
  }

  void runEvent(EventKind kind) {
    switch (kind) {
      case CLICK: {
        const GameBoard b = displayed();
        const int legal = firstLegal(b);
        const int square = pick(3) == 0 || legal < 0 ? pick(64) : legal;
        note("click " + std::to_string(square));
        clickSquare(square);
        break;
      }
      case SETUP_CLICK: setupClick(); break;
      case KEY: {
        const int key = KEYS[pick(sizeof KEYS / sizeof KEYS[0])];
        note(std::string("key ") + static_cast<char>(key));
        headlessPressKey(key);
        break;
      }
      case COMMAND: {
        const int command = COMMANDS[pick(sizeof COMMANDS / sizeof COMMANDS[0])];
        note("command " + std::to_string(command));
        headlessChooseMenu(command);
        break;
      }
      case BUTTON: {
        const int button = BUTTONS[pick(sizeof BUTTONS / sizeof BUTTONS[0])];
        note("button " + std::to_string(button));
        clickControl(panelDialog(), button);
        break;
      }
      case SAVE: saveAndReadBack(); break;
      case LOAD: {
        const std::string path = "game" + std::to_string(pick(4)) + ".cv3";  // game3.cv3 never exists
        note("load " + path);
        headlessQueueFileAnswer(path.c_str());
        headlessChooseMenu(cmd::LOAD);
        break;
      }
      case EXPORT_IMPORT:
        note("export and import game.txt");
        headlessQueueFileAnswer("game.txt");
        headlessChooseMenu(cmd::EXPORT_TRANSCRIPT);
        settle();
        headlessQueueFileAnswer("game.txt");
        headlessChooseMenu(cmd::IMPORT_TRANSCRIPT);
        break;
      case CLIPBOARD: clipboardText(); break;
      case TICKS: {
        const int n = 1 + pick(5);
        note("ticks " + std::to_string(n));
        tick(n);
        break;
      }
      case KINDS: break;
    }
  }

  EventKind nextKind() {
    static const EventKind weighted[] = {CLICK, CLICK, CLICK, CLICK, SETUP_CLICK, KEY, KEY, COMMAND, COMMAND,
                                         COMMAND, BUTTON, BUTTON, TICKS, TICKS, SAVE, LOAD, EXPORT_IMPORT, CLIPBOARD};
    return weighted[pick(sizeof weighted / sizeof weighted[0])];
  }

  // The record replays to the board shown, and the panel shows that board's discs.
  void checkInvariants(long event) {
    GameBoard board, start;
    MoveList moves;
    {
      std::lock_guard<std::mutex> hold(currentGame.positionLock);
      board = currentGame.board;
      start = currentGame.startBoard;
      moves = currentGame.moves;
    }
    if (currentGame.setupState.load() == SETUP_NONE) {
      const GameBoard replayed = replayMoveList(start, moves, moves.currentIndex());
      ASSERT_EQ(std::memcmp(replayed.squares, board.squares, sizeof board.squares), 0)
          << "event " << event << ": the record does not replay to the board shown; the last events:" << lastEvents()
          << "\n  moves " << std::string(moves.entry(1), 2 * std::max(0, moveListLength(moves))) << " at "
          << moves.currentIndex() << "\n  start " << boardText(start) << "\n  shown " << boardText(board)
          << "\n  replay " << boardText(replayed);
    }
    const DiscCount d = countDiscs(board);
    ASSERT_EQ(text(panel::BLACK_DISCS), "Discs : " + std::to_string(d.black)) << "event " << event << lastEvents();
    ASSERT_EQ(text(panel::WHITE_DISCS), "Discs : " + std::to_string(d.white)) << "event " << event << lastEvents();
  }
};
}  // namespace

TEST_F(RandomSession, EveryEventKeepsTheGameWhole) {
  const long events = fromEnvironment("CORVO_SESSION_EVENTS", 2000);
  const long seed = fromEnvironment("CORVO_SESSION_SEED", 1);
  const long boundMs = fromEnvironment("CORVO_SESSION_BOUND_MS", 10000);
  random.seed(static_cast<std::uint32_t>(seed));
  engineRandom.seed(static_cast<std::uint32_t>(seed) * 31 + 7);
  setMoveComputer(randomLegalComputer);
  for (long e = 1; e <= events; ++e) {
    const EventKind kind = nextKind();
    eventNumber = e;
    const auto began = std::chrono::steady_clock::now();
    runEvent(kind);
    if (HasFatalFailure()) return;
    settle();
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count());
    slowestMs = std::max(slowestMs, ms);
    ASSERT_LE(ms, boundMs) << "event " << e << " (" << KIND_NAMES[kind] << ") took " << ms << " ms";
    ++counts[kind];
    if (still()) checkInvariants(e), ++checked;
    if (HasFatalFailure()) return;
  }
  std::printf("random session: %ld events, seed %ld, %ld checked at rest, slowest event %ld ms, %d games saved and "
              "read back\n",
              events, seed, checked, slowestMs, saves);
  for (int k = 0; k < KINDS; ++k) std::printf("  %-15s %d\n", KIND_NAMES[k], counts[k]);
}
