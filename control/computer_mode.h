#pragma once

namespace corvo {
// Who the computer plays, and the buttons and commands that hand the game to the engine.

// COMPUTER_WHITE, _BLACK, _OFF, _BOTH (self play) or _ANALYSE. Updates the names and tells the window
// of the change; every mode but off and analyse drops the stored moves after the displayed position.
// Does nothing during a network game.
void setComputerMode(int mode);

// Key S and the other stop paths: a running search stops (a play job still plays its best move), a
// file-driven game ends and self play becomes "computer off". Not during a network game.
void stopThinking();

// The side panel's "Go": stops the engine when it is busy, else the computer takes over the
// side to move from the displayed position.
void goCommand();

// Key Z: the computer takes over the side to move; a takeover in the past saves slot 2 first.
void takeOverCommand();

// The side panel's "An" button: analysis on or off.
void analyseCommand();

// "&Suggest Move (m)" and key M: not in a network game, only when the engine is idle and no set-up
// is in progress: the game goes into the suggestion's game-state slot and a suggestion starts.
void suggestMove();

// "&Perfect" and "&Win/Loss": the computer takes the side to move and solves the end
// exactly or for win/loss/draw, then plays. Only while the engine is idle and no set-up runs.
// The status box says "Solving… N empties" at once.
void perfectCommand();
void winLossCommand();
// Every timer tick: once the solve has ended, its notice is taken away unless another text has
// replaced it.
void retireSolveNotice();

}  // namespace corvo
