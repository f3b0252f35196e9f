#pragma once
// The tree of book positions: every position that at least minGames tournament games reached within
// the first maxPlies moves, named as the book names it, with the moves the games played from it to
// another such position.
#include <cstdint>
#include <string>
#include <vector>

#include "files/wthor.h"
#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

struct BookReply {
  std::uint8_t move;  // book move byte, in the position's normalized frame
  int child;          // node index
  int games;          // games that played it
};

struct BookNode {
  std::string key;  // BookLine.key
  int ply;          // moves played
  int games;
  GameBoard board;  // reached by the normalized moves
  std::vector<BookReply> replies;
};

struct BookTreeOptions {
  int maxPlies = 38;         // deepest position kept (moves played)
  int maxRecords = 14000;    // records the book may hold
  int minGames = 0;          // 0: the fewest games that keep the book within maxRecords (at least 2)
  int fromYear = 0;          // games of earlier years are left out
};

struct BookTree {
  std::vector<BookNode> nodes;  // parents before children; node 0 is the position after c4
  int minGames = 0;             // the threshold in use
  int games = 0;                // games read
  int edges = 0;
};

// The games as move lists from the standard start, cut at their first illegal move.
std::vector<MoveList> gamesOf(const std::vector<WthorFile>& files, int fromYear);

// Positions searched per record allowed: the share of positions whose best move the games already play
// is high once the weights are trained.
constexpr double POSITIONS_PER_RECORD = 0.82;

// False when no position was reached often enough (error says why).
bool buildBookTree(const std::vector<MoveList>& games, const BookTreeOptions& options, BookTree& out,
                  std::string& error);

// The part of tree that minGames games reach; original[i] is the index in tree of node i.
BookTree pruneTree(const BookTree& tree, int minGames, std::vector<int>& original);

}  // namespace corvo
