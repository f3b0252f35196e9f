#pragma once

namespace corvo {
// Forked copies of this process that help one computation of the parent and are stopped when it is
// done. They see everything the parent had set up before the fork (memory mapped shared stays shared,
// the rest is their own copy) and never return into the parent's code: a helper's body ends with the
// helper. Nothing here allocates, so a search may start helpers.
//
// A helper dies with its parent (and with Ctrl-C, which reaches the whole process group); one that
// dies early is simply gone: the parent's work never waits on a helper.

constexpr int MAX_HELPER_PROCESSES = 255;

// Starts count helpers (at most MAX_HELPER_PROCESSES in all); helper i (1..count) runs body(i) and
// exits. Returns how many started (fewer when fork fails).
int startHelpers(int count, void (*body)(int index));

// Kills every helper started and waits for each, so none is left behind as a zombie.
void stopHelpers();

// How many helpers run (started and not yet stopped; one that ended by itself still counts).
int runningHelpers();
// The process id of running helper i (0 ≤ i < runningHelpers()).
int helperProcessId(int i);

}  // namespace corvo
