#pragma once
// The book's replies held against deeper searches before the book is written. Every position that keeps
// a reply is searched again deeper than it was valued, and every reply one ply less deep: the searches
// of `corvo book check` at that depth, under the same names, so that the check finds them in the work
// folder. A reply further behind the deeper best move than the loss allowed is left out; where the deeper
// best move is not among the replies it joins them (searched the same way), so that every position keeps
// a best reply. Digits then rank the replies by their deeper losses, with the meaning backUpBook gives them.
#include <functional>
#include <string>
#include <vector>

#include "tools/bookgen/book_tree.h"
#include "tools/bookgen/book_values.h"
#include "tools/bookgen/search_farm.h"

namespace corvo {

struct BookVerification {
  int positions = 0;     // positions searched again
  int replies = 0;       // replies searched again (those added included)
  int leftOut = 0;       // replies more than the allowed loss behind the deeper best move
  int added = 0;         // deeper best moves that joined the replies
  int addedLeftOut = 0;  // deeper best moves left out all the same: their own search put them behind
  int withoutBest = 0;   // positions left with no reply within one disc of the deeper best
};

// Runs a batch of searches: their values in task order. False on failure (error says why).
using SearchBatch =
    std::function<bool(const std::vector<SearchTask>& tasks, std::vector<PositionValue>& values, std::string& error)>;

// Verifies entries (backUpBook's, grouped by position) in place at depth, in at most two batches: the
// positions with their replies, then the deeper best moves they lack. tree, when given, tells how many
// games played an added move. False on failure (error says why).
bool verifyBook(std::vector<BookEntry>& entries, const BookTree* tree, int depth, double maxLossDiscs,
               const SearchBatch& search, BookVerification& out, std::string& error);

}  // namespace corvo
