/*
 * Values the replies of a book tree by minimax, turns their losses into digits and writes the
 * result as book records. backUpBook makes entries from what BackUp computes, optionally held
 * against a second set of searches, and fitBook repeats that on ever smaller trees until the
 * entries fit. writeBookEntries then lays them out as bytes. The search vectors are indexed by
 * node, so tree and searches must have the same order.
 */
#include "tools/bookgen/book_values.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/search/book.h"
#include "engine/search/search_state.h"

namespace corvo {

namespace {
struct Candidate {
  std::uint8_t reply;
  int value;
  int games;
};

// value and candidates call each other down the tree; a reply leads to a position one move longer,
// so the recursion ends. Results are remembered because several lines can share a child.
class BackUp {
 public:
  BackUp(const BookTree& tree, const std::vector<PositionValue>& search)
      : tree_(tree), search_(search), value_(tree.nodes.size(), 0), known_(tree.nodes.size(), false) {}

  int value(int node) {
    if (known_[static_cast<std::size_t>(node)]) return value_[static_cast<std::size_t>(node)];
    const std::vector<Candidate> list = candidates(node);
    const int side = tree_.nodes[static_cast<std::size_t>(node)].board.side;
    int best = search_[static_cast<std::size_t>(node)].value;
    // The first candidate replaces the node's own search value even when it is worse for the side
    // to move; the search value stands only where there are no candidates. If WHITE's search gave
    // 12 by a played move whose subtree backs up to 6, and the other reply has 3, the node is
    // worth 6.
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i == 0 || (side == WHITE ? list[i].value > best : list[i].value < best)) best = list[i].value;
    }
    known_[static_cast<std::size_t>(node)] = true;
    value_[static_cast<std::size_t>(node)] = best;
    return best;
  }

  // The played replies valued by the tree below them, and the engine's move valued by its search.
  std::vector<Candidate> candidates(int node) {
    const BookNode& n = tree_.nodes[static_cast<std::size_t>(node)];
    std::vector<Candidate> list;
    for (const BookReply& r : n.replies) list.push_back(Candidate{r.move, value(r.child), r.games});
    const PositionValue& own = search_[static_cast<std::size_t>(node)];
    if (own.move >= 0 && own.move < 64) {
      const std::uint8_t b = bookMoveByte(own.move % 8, own.move / 8);
      // A played move already carries the value of its subtree, so adding it again with its search
      // value would list it twice.
      const bool played = std::any_of(list.begin(), list.end(), [&](const Candidate& c) { return c.reply == b; });
      if (!played) list.push_back(Candidate{b, own.value, 0});
    }
    return list;
  }

  const std::vector<int>& values() const { return value_; }

 private:
  const BookTree& tree_;
  const std::vector<PositionValue>& search_;
  std::vector<int> value_;
  std::vector<bool> known_;
};
}  // namespace

namespace {
// How far the reply stays behind the best of the candidates, for the side to move; -1 when it is not
// among them.
double lossOf(const std::vector<Candidate>& list, std::uint8_t reply, int best, int sign) {
  for (const Candidate& c : list) {
    // The sign makes the loss positive for both sides: BLACK with best -10 and a reply at -6 gives
    // -1 * (-10 + 6) = 4 units, or 1.25 discs.
    if (c.reply == reply) return sign * (best - c.value) * DISCS_PER_UNIT;
  }
  return -1;
}
}  // namespace

void backUpBook(const BookTree& tree, const std::vector<PositionValue>& nodeSearch,
                const std::vector<PositionValue>& confirmSearch, double maxLossDiscs, BookValues& out) {
  out = BookValues{};
  BackUp backUp(tree, nodeSearch);
  std::optional<BackUp> confirm;
  if (!confirmSearch.empty()) confirm.emplace(tree, confirmSearch);
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const int n = static_cast<int>(i);
    const BookNode& node = tree.nodes[i];
    const int best = backUp.value(n);
    const int sign = node.board.side == WHITE ? 1 : -1;
    const std::vector<Candidate> shallow = confirm ? confirm->candidates(n) : std::vector<Candidate>{};
    const int shallowBest = confirm ? confirm->value(n) : 0;
    for (const Candidate& c : backUp.candidates(n)) {
      const double loss = sign * (best - c.value) * DISCS_PER_UNIT;
      // The best reply stands; the others also have to hold at the shallower depth, where it has them.
      const double shallowLoss = confirm && loss > 0 ? lossOf(shallow, c.reply, shallowBest, sign) : 0;
      if (loss > maxLossDiscs || shallowLoss > maxLossDiscs) {
        ++out.leftOut;
        continue;
      }
      // Three units are 0.9375 discs and rank 2, four are 1.25 and rank 1; for BLACK the digits
      // become -2 and -1.
      const int rank = loss <= 1.0 ? 2 : 1;
      out.entries.push_back(BookEntry{node.key, c.reply, c.value, loss, sign * rank, c.games});
    }
  }
  out.nodeValues = backUp.values();
}

int fitBook(const BookTree& tree, const std::vector<PositionValue>& nodeSearch,
            const std::vector<PositionValue>& confirmSearch, int maxRecords, double maxLossDiscs, BookTree& kept,
            BookValues& out, int fromMinGames) {
  // Each round values the pruned tree afresh, since a lost child changes its parent's candidates.
  // The loop ends at the latest when the threshold passes the games of node 0: pruneTree then
  // returns no nodes, and an empty list of entries fits.
  for (int minGames = std::max(1, fromMinGames > 0 ? fromMinGames : tree.minGames);; ++minGames) {
    std::vector<int> original;
    kept = pruneTree(tree, minGames, original);
    std::vector<PositionValue> search, confirm;
    for (int o : original) {
      search.push_back(nodeSearch[static_cast<std::size_t>(o)]);
      if (!confirmSearch.empty()) confirm.push_back(confirmSearch[static_cast<std::size_t>(o)]);
    }
    backUpBook(kept, search, confirm, maxLossDiscs, out);
    if (out.entries.size() <= static_cast<std::size_t>(maxRecords)) return minGames;
  }
}

bool writeBookEntries(const std::vector<BookEntry>& entries, const std::string& path, std::string& error) {
  if (entries.size() > static_cast<std::size_t>(BOOK_CAPACITY)) {
    error = "more records than the book holds";
    return false;
  }
  const auto book = std::make_unique<OpeningBook>();  // 700 KB: not on the stack
  for (const BookEntry& e : entries) {
    // Here n counts the key's bytes and the reply. A 3-byte key gives n = 4: the key fills bytes 3
    // to 5, the reply is byte 6 and the newline byte 7.
    const int n = static_cast<int>(e.key.size()) + 1;
    if (n > BOOK_MAX_MOVE_BYTES) continue;
    BookRecord& r = book->records[book->bookSize++];
    std::memset(&r, 0, sizeof r);
    // Digits -2 to 2 become the characters '0' to '4'.
    r.bytes[0] = static_cast<std::uint8_t>(e.digit + 50);
    r.bytes[1] = '-';
    r.bytes[2] = static_cast<std::uint8_t>(102 + n);
    std::memcpy(r.bytes + 3, e.key.data(), e.key.size());
    r.bytes[2 + n] = e.reply;
    r.bytes[3 + n] = '\n';
  }
  if (!book->write(path.c_str())) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace corvo
