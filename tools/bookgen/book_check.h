#pragma once
// Checks a book against deeper searches: each position of the book is searched again, and so is every
// reply, to the same depth below the position; a reply's loss is how far it stays behind the best move.
// The book builder's verification runs the same searches under the same names, so a check at its depth
// finds them in the work folder.
#include <cstdint>
#include <string>
#include <vector>

#include "game/game_board.h"
#include "tools/bookgen/search_farm.h"

namespace corvo {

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

// The position's own search at depth (one ply deeper where the other side is to move), named by its line.
SearchTask positionCheckTask(const std::string& key, const GameBoard& board, int depth);

// The search of the position after reply, one ply less deep than positionCheckTask's, so that both end
// on the same ply. false when the reply is not legal there.
bool replyCheckTask(const std::string& key, const GameBoard& board, std::uint8_t reply, int depth, SearchTask& out);

// Discs the reply (valued replyValue by its task) stays behind best (the position's task), for the side
// to move on board; 0 when the reply scores at least as well.
double replyLossDiscs(const GameBoard& board, int best, int replyValue);

// Every position of the book read from path (or every sample-th one when sample > 1), at depth.
// False on failure (error says why).
bool checkBook(Engine& engine, const std::string& path, int depth, int sample, const FarmOptions& farm,
               BookCheck& out, std::string& error);

}  // namespace corvo
