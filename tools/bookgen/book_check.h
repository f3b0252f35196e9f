#pragma once
// Checks a book against deeper searches: each position of the book is searched again, and so is every
// reply, to the same depth below the position; a reply's loss is how far it stays behind the best move.
#include <string>
#include <vector>

#include "tools/bookgen/search_farm.h"

struct ReplyCheck {
  std::string line;  // the position's moves from c4 and the reply, "c4c3d3" + "c5"
  int digit;
  double lossDiscs;
};

struct BookCheck {
  int positions = 0;
  std::vector<ReplyCheck> replies;
  int withinTwo = 0;  // replies at most two discs behind the best move
  ReplyCheck worst{};
};

// Every position of the book read from path (or every sample-th one when sample > 1), at depth.
// 1 done, 0 on failure (error says why).
int checkBook(const std::string& path, int depth, int sample, const FarmOptions& farm, BookCheck& out,
              std::string& error);
