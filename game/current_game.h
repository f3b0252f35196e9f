#pragma once
// The one game the window shows, shared by the window thread and the thinking thread.
//
// Sharing rules (the whole program relies on them):
// - Every scalar either thread may touch is a std::atomic, so flags, clocks and settings can be read
//   and written from both sides without a lock. The search polls `stopRequested` at every node.
// - `board`, `moves` and `previousBoard` are written under `positionLock` by whichever thread changes
//   them; the window thread also takes it whenever it reads them while a job may run (drawing, counts,
//   clocks: see the helpers at the end).
//   The thinking thread reads them without the lock (it is their only writer while `engineBusy` is 1).
//   Nothing else is locked and no search ever waits on the lock: it is held only for a copy or a move.
// - The window thread changes the position only while `engineBusy` is 0 (game control makes sure).
// - Comments, names and the other plain fields belong to the window thread.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "game/game_board.h"
#include "game/move_list.h"
#include "game/waitable_flag.h"

namespace corvo {

constexpr int COMMENT_COUNT = 64;
constexpr int COMMENT_BYTES = 1000;
constexpr int NAME_BYTES = 200;
constexpr int DEFAULT_NAME_BYTES = 220;

// computerMode
constexpr int COMPUTER_WHITE = 1;  // the values of the sides, so "mode == side to move" works
constexpr int COMPUTER_BLACK = 2;
constexpr int COMPUTER_OFF = 3;
constexpr int COMPUTER_BOTH = 4;  // self play
constexpr int COMPUTER_ANALYSE = 5;

// thinkingMode
constexpr int THINK_PLAY = 1;
constexpr int THINK_SUGGEST = 2;
constexpr int THINK_ANALYSE = 3;
constexpr int THINK_SOLVE_EXACT = 4;
constexpr int THINK_SOLVE_WLD = 5;

// setupState
constexpr int SETUP_NONE = 0;
constexpr int SETUP_REQUESTED = 1;
constexpr int SETUP_ACTIVE = 2;
constexpr int SETUP_ENDED = -1;

// netState: the network game's result while it has one, else whether it runs
constexpr int NET_WHITE_WON = 1;
constexpr int NET_BLACK_WON = 2;
constexpr int NET_RUNNING = 3;
constexpr int NET_DIALOG_OPEN = 4;

// netSide of a participant who only watches
constexpr int NET_SPECTATOR = 3;

// animationFrame when no flip animation runs, suggestionSquare when no square is framed
constexpr int ANIMATION_IDLE = -1;
constexpr int NO_SUGGESTION = -1;

// engineResultMarker after a finished thinking job
constexpr int ENGINE_RESULT_SHOWN = 2;

// After a move the clock reference is set a third of a second back, so the side now to move is
// charged from slightly before the move was played.
constexpr int CLOCK_GRACE_MS = 333;

// brain
constexpr int BRAIN_FULL = 0;
constexpr int BRAIN_GREEDY = 1;
constexpr int BRAIN_RANDOM_MAX = 2;

// The built-in values of the settings the game carries: the record starts with them, resetCurrentGame
// restores them and the settings file falls back to them.
constexpr int DEFAULT_COMPUTER_MODE = COMPUTER_WHITE;
constexpr std::uint8_t DEFAULT_LEVEL = 1;
constexpr std::uint8_t DEFAULT_ENDGAME_DEPTH = 4;  // level 1's
constexpr std::uint8_t DEFAULT_TIME_LIMIT_MINUTES = 15;
constexpr int DEFAULT_BRAIN = BRAIN_FULL;
constexpr int DEFAULT_PAUSE_TENTHS = 5;
constexpr bool DEFAULT_PAUSE_ONLY_ON_PASS = true;

struct CurrentGame {
  // The position: see the sharing rules above.
  GameBoard board;          // the displayed position
  GameBoard startBoard;     // before move 1 of moves; board = replay(startBoard, moves, index) outside set-up
  GameBoard standardStart;  // copy taken at every new game; the book is used only when startBoard equals it
  MoveList moves;           // byte 0 is the current move index
  GameBoard previousBoard;  // shown before the latest move or step; the flip animation runs from it
  std::mutex positionLock;

  char comments[COMMENT_COUNT][COMMENT_BYTES];  // the status text that belongs to each move index

  std::atomic<int> computerMode{DEFAULT_COMPUTER_MODE};
  std::atomic<std::uint8_t> level{DEFAULT_LEVEL};  // 1, 2, 3, 4, 6, 8, 10, 12, 16 or 18 (time dependent)
  std::atomic<std::uint8_t> endgameDepth{DEFAULT_ENDGAME_DEPTH};
  std::atomic<bool> timeDependent{false};
  std::atomic<std::uint8_t> timeLimitMinutes{DEFAULT_TIME_LIMIT_MINUTES};  // 0 unlimited
  std::atomic<int> blackSeconds{0};
  std::atomic<int> whiteSeconds{0};
  std::atomic<bool> lostOnTime{false};
  std::atomic<std::int64_t> clockReference{0};  // monotonicMs from which the side to move's time runs
  std::atomic<bool> gameOver{false};            // the side to move has no legal move
  std::atomic<int> setupState{SETUP_NONE};

  WaitableFlag engineBusy{0};  // 1 while the thinking thread runs
  std::atomic<int> thinkingMode{THINK_PLAY};
  WaitableFlag stopRequested{0};  // polled by the search; the thread clears it when it starts

  std::atomic<bool> netGame{false};
  std::atomic<std::uint8_t> netSide{0};  // WHITE, BLACK or NET_SPECTATOR
  std::atomic<int> netState{NET_RUNNING};
  std::atomic<bool> netBothSeated{false};  // the watched table has two players: its game can run
  std::atomic<bool> fileGame{false};

  std::atomic<int> suggestionSquare{NO_SUGGESTION};  // framed on the board
  std::atomic<int> engineResultMarker{0};  // 2 after a thinking job; game control clears it after a move

  char blackName[NAME_BYTES];
  char whiteName[NAME_BYTES];
  char humanName[NAME_BYTES];
  char defaultName[DEFAULT_NAME_BYTES];

  std::atomic<int> brain{DEFAULT_BRAIN};

  // The board view's flip animation: ANIMATION_IDLE, else frame 0-6. The thinking thread starts it.
  std::atomic<int> animationFrame{ANIMATION_IDLE};

  // Settings the thinking thread reads (the settings file fills them): the computer does not move
  // sooner than pauseTenths tenths of a second after it started thinking; with pauseOnlyOnPass it
  // pauses only after a move that makes the opponent pass.
  std::atomic<int> pauseTenths{DEFAULT_PAUSE_TENTHS};
  std::atomic<bool> pauseOnlyOnPass{DEFAULT_PAUSE_ONLY_ON_PASS};
};

extern CurrentGame currentGame;

// Window-thread reads of the position while a thinking job may run, each under positionLock (not to
// be called with the lock held).
// The position is "in the past" when the current move index is not the last stored move.
bool positionInPast();
int sideToMove();
int currentMoveIndex();
GameBoard boardSnapshot();

// Game-wide defaults as at program start: the initial values above, empty names and comments, the
// start position with no moves. For start-up and for tests that need a fresh game; the engine must
// be idle.
void resetCurrentGame();

}  // namespace corvo
