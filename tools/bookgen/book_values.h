#pragma once
// The book's records from a valued tree: every reply takes the minimax value backed up through the
// tree below it (the engine's own search at the positions where the tree ends), and the engine's best
// move joins the played replies where the games missed it.
//
// Value digit: how a reply compares with the best reply of its position, from WHITE's side as the
// probe reads it. For the side to move, 2 marks the best replies (within one disc of the best), 1 those
// within two discs; replies further behind are left out. WHITE's replies store +2 / +1, BLACK's -2 / -1,
// so the plain probe picks among the best replies and the more random probe also plays the second rank.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/bookgen/book_tree.h"
#include "tools/bookgen/position_search.h"

namespace corvo {

struct BookEntry {
  std::string key;     // the position (BookLine.key)
  std::uint8_t reply;  // book move byte
  int value;           // backed-up search value after the reply, WHITE's point of view
  double lossDiscs;    // behind the best reply of the position, for the side to move
  int digit;           // -2 … 2
  int games;           // tournament games that played it (0: the engine's own move)
};

struct BookValues {
  std::vector<BookEntry> entries;  // the records to write
  std::vector<int> nodeValues;     // backed-up value of every node
  int leftOut = 0;                 // replies further behind than maxLossDiscs
};

// nodeSearch[i]: the search of tree node i (its value and best move). confirmSearch, when not empty, holds
// shallower searches of the same nodes: a reply other than the best must be within maxLossDiscs by
// those too, so that replies whose standing changes with the depth stay out.
void backUpBook(const BookTree& tree, const std::vector<PositionValue>& nodeSearch,
                const std::vector<PositionValue>& confirmSearch, double maxLossDiscs, BookValues& out);

// backUpBook on the part of tree reached by the fewest games (from fromMinGames, 0: the tree's own
// threshold) that keeps the book within maxRecords; returns that threshold and leaves that part in kept.
int fitBook(const BookTree& tree, const std::vector<PositionValue>& nodeSearch,
            const std::vector<PositionValue>& confirmSearch, int maxRecords, double maxLossDiscs, BookTree& kept,
            BookValues& out, int fromMinGames = 0);

// Writes the entries as a book file through the engine's own writer. False when not written (error says why).
bool writeBookEntries(const std::vector<BookEntry>& entries, const std::string& path, std::string& error);

}  // namespace corvo
