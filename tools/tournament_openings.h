#pragma once
// The tournament's openings ("outBoards.txt") drawn from tournament games: the first twelve moves of
// every game, one line for each distinct opening, the lines played most often first.
#include <string>
#include <vector>

#include "files/wthor.h"

namespace corvo {

constexpr int OPENING_MOVES = 12;

// Distinct 12-move openings of the games, each as 24 characters of move text ("f5d6c3..."). An opening
// and its mirror images that keep the start position are one line, written as the image that opens
// with f5. Ordered by how many games played it (most first), then by the text; games that end or
// replay illegally before their twelfth move, and lines played fewer than minGames times, are left
// out; at most count lines (0: all).
std::vector<std::string> tournamentOpenings(const std::vector<WthorFile>& files, int count, int minGames = 1);

// The lines one after another, as the tournament reads them: false when the file cannot be written.
bool writeTournamentOpenings(const char* path, const std::vector<std::string>& lines);

}  // namespace corvo
