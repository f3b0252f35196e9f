#pragma once
// How many threads the window's searches (play, hints, analysis, the solves) run on: every core the
// program may use, the default, or a count chosen under Options > Search Threads. Kept in THREADS_FILE
// beside "defaults.dat", whose layout is fixed: one line, "all" or the count.

namespace corvo {
constexpr const char* THREADS_FILE = "threads.txt";
constexpr int ALL_CORES = 0;
constexpr int MAX_CHOSEN_THREADS = 256;

// ALL_CORES or a count 1 … MAX_CHOSEN_THREADS.
int threadsSetting();
// The threads a setting stands for: the cores for ALL_CORES.
int threadsOf(int setting);
// "All Cores (N)", the menu's text for ALL_CORES on this machine.
const char* allCoresText();

// Start-up: the file's setting (ALL_CORES when there is none; a line that is neither "all" nor a count
// keeps ALL_CORES and says so on standard error) goes to the engine.
void readThreadsSetting(const char* path = THREADS_FILE);
// The engine takes the setting (it must be idle) and the file keeps it, rewritten whole. 1 written; 0
// when it cannot be, which the status box reports while the old file stays as it was.
int chooseThreadsSetting(int setting, const char* path = THREADS_FILE);

}  // namespace corvo
