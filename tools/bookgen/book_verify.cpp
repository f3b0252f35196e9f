/*
 * Ranks book entries again by deeper searches, which the caller supplies as a function. verifyBook
 * groups the entries by position, sends one batch with each position and its replies, and drops
 * the replies that fall too far behind; a second batch searches the best moves that were not among
 * the replies. Values come back in task order, so the loops that build tasks and those that read
 * values must run alike.
 */
#include "tools/bookgen/book_verify.h"

#include <cstdlib>
#include <unordered_map>

#include "engine/search/book.h"
#include "tools/bookgen/book_check.h"
#include "tools/bookgen/book_line.h"

namespace corvo {

namespace {
struct Position {
  std::string key;
  GameBoard board;
  std::vector<std::size_t> entries;  // indices into the entries being verified
  PositionValue deeper{0, -1};
  std::uint8_t bestReply = 0;  // the deeper best move as a book move byte; 0 when the search has none
  int addedTask = -1;          // its search among the second batch, when the position lacked it
};

int sideSign(const GameBoard& board) { return board.side == WHITE ? 1 : -1; }

// The games of the tree that played reply at key; 0 for a move the games never played.
int gamesOf(const BookTree* tree, const std::unordered_map<std::string, int>& nodes, const std::string& key,
            std::uint8_t reply) {
  if (!tree) return 0;
  auto it = nodes.find(key);
  if (it == nodes.end()) return 0;
  for (const BookReply& r : tree->nodes[static_cast<std::size_t>(it->second)].replies) {
    if (r.move == reply) return r.games;
  }
  return 0;
}

// Keeps entry e with its deeper loss, or reports it behind.
bool rank(BookEntry& e, const GameBoard& board, double loss, double maxLossDiscs) {
  // A refused entry is left as it was. For a kept one only the loss and digit change, and a loss
  // of zero or less also takes the best digit.
  if (loss > maxLossDiscs) return false;
  e.lossDiscs = loss;
  e.digit = sideSign(board) * (loss <= 1.0 ? 2 : 1);
  return true;
}
}  // namespace

bool verifyBook(std::vector<BookEntry>& entries, const BookTree* tree, int depth, double maxLossDiscs,
               const SearchBatch& search, BookVerification& out, std::string& error) {
  out = BookVerification{};
  std::vector<Position> positions;
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto [it, added] = index.try_emplace(entries[i].key, positions.size());
    if (added) {
      positions.push_back(Position{entries[i].key, GameBoard{}, {}});
      if (!replayBookLine(entries[i].key, positions.back().board)) {
        error = "the book line " + bookLineText(entries[i].key) + " is not a legal game";
        return false;
      }
    }
    positions[it->second].entries.push_back(i);
  }

  std::vector<SearchTask> tasks;
  for (const Position& p : positions) {
    // Each position is followed by its replies: with two replies at the first position and one at
    // the second, the tasks run P R R P R. The reading loop below steps t through the same order.
    tasks.push_back(positionCheckTask(p.key, p.board, depth));
    for (std::size_t i : p.entries) {
      tasks.emplace_back();
      if (!replyCheckTask(p.key, p.board, entries[i].reply, depth, tasks.back())) {
        error = "a reply to " + bookLineText(p.key) + " is not legal";
        return false;
      }
    }
  }
  std::vector<PositionValue> values;
  if (!search(tasks, values, error)) return false;
  // Tested before any indexing, because values[t++] relies on one value for each task.
  if (values.size() != tasks.size()) {
    error = "the verifying searches returned too few values";
    return false;
  }

  std::vector<bool> keep(entries.size(), false);
  std::vector<SearchTask> missing;
  std::size_t t = 0;
  for (std::size_t pi = 0; pi < positions.size(); ++pi) {
    Position& p = positions[pi];
    p.deeper = values[t++];
    bool held = false;
    if (p.deeper.move >= 0 && p.deeper.move < 64) p.bestReply = bookMoveByte(p.deeper.move % 8, p.deeper.move / 8);
    for (std::size_t i : p.entries) {
      const double loss = replyLossDiscs(p.board, p.deeper.value, values[t++].value);
      keep[i] = rank(entries[i], p.board, loss, maxLossDiscs);
      if (!keep[i]) ++out.leftOut;
      held = held || entries[i].reply == p.bestReply;
    }
    out.replies += static_cast<int>(p.entries.size());
    // A best move the position already had and lost to its own search is not offered again.
    if (!held && p.bestReply) {
      p.addedTask = static_cast<int>(missing.size());
      missing.emplace_back();
      if (!replyCheckTask(p.key, p.board, p.bestReply, depth, missing.back())) {
        error = "the deeper best move at " + bookLineText(p.key) + " is not legal";
        return false;
      }
    }
  }
  out.positions = static_cast<int>(positions.size());

  std::vector<PositionValue> added;
  // With nothing missing the second batch is not run, and the size test then compares 0 with 0.
  if (!missing.empty() && !search(missing, added, error)) return false;
  if (added.size() != missing.size()) {
    error = "the verifying searches returned too few values";
    return false;
  }
  std::unordered_map<std::string, int> nodes;
  if (tree) {
    for (std::size_t n = 0; n < tree->nodes.size(); ++n) nodes.emplace(tree->nodes[n].key, static_cast<int>(n));
  }
  std::vector<BookEntry> result;
  std::vector<int> bestOf(positions.size(), 0);  // replies within one disc of the deeper best, per position
  for (std::size_t pi = 0; pi < positions.size(); ++pi) {
    for (std::size_t i : positions[pi].entries) {
      if (!keep[i]) continue;
      result.push_back(entries[i]);
      bestOf[pi] += std::abs(entries[i].digit) == 2;
    }
    const Position& p = positions[pi];
    if (p.addedTask < 0) continue;
    const PositionValue& v = added[static_cast<std::size_t>(p.addedTask)];
    // The added entry takes the value of its deeper search, while the kept ones still hold the
    // value they came with; its zero loss and digit are filled in by rank.
    BookEntry e{p.key, p.bestReply, v.value, 0, 0, gamesOf(tree, nodes, p.key, p.bestReply)};
    ++out.replies;
    if (rank(e, p.board, replyLossDiscs(p.board, p.deeper.value, v.value), maxLossDiscs)) {
      result.push_back(e);
      ++out.added;
      bestOf[pi] += std::abs(e.digit) == 2;
    } else {
      ++out.addedLeftOut;
    }
  }
  // Positions that lost all their replies count here as well, since their bestOf stayed 0.
  for (int b : bestOf) out.withoutBest += b == 0;
  // Before this swap no entry has been dropped from or added to the caller's list; rank has only
  // rewritten losses and digits in it. The new order keeps each position's entries together,
  // positions in order of first appearance, with an added move last.
  entries.swap(result);
  return true;
}

}  // namespace corvo
