/*
 * Turns tournament games into a graph of often-reached book positions. gamesOf replays the
 * recorded games into legal move lists; buildBookTree then walks them twice through forEachLine,
 * first to count the games at each position, then to build nodes and replies from the positions
 * whose count meets the threshold. Both passes need the same games and maxPlies, because the
 * second looks up counts that the first stored. pruneTree cuts a finished tree down to a higher
 * threshold without going back to the games.
 */
#include "tools/bookgen/book_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/search/book.h"
#include "game/rules.h"
#include "tools/bookgen/book_line.h"

namespace corvo {

namespace {
using LineVisit = std::function<void(const BookLine& line, const GameBoard& board, int nextSquare)>;

std::uint64_t keyHash(const std::string& key) {
  // The length goes into the seed and each byte is then mixed in. Only the counts use this hash;
  // nodes are told apart by their full key.
  std::uint64_t h = 1469598103934665603ull ^ key.size();
  for (char c : key) h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  return h;
}

int squareOfEntry(const MoveList& game, int i) { return squareFromText(game.entry(i)); }

// Every position of the game up to maxPlies moves, with the board its book name reaches. A line whose
// normalized moves reach another position than the game (the f5/f6 exchange can) ends the game there.
void forEachLine(const MoveList& game, int maxPlies, const LineVisit& visit) {
  const int length = std::min(game.currentIndex(), maxPlies);
  MoveList prefix = game;
  GameBoard real = startBoard(), normalized;
  BookLine line, previous;
  for (int k = 1; k <= length; ++k) {
    const int square = squareOfEntry(game, k);
    playMove(square % 8, square / 8, real, nullptr);
    prefix.setCurrentIndex(k);
    if (!bookLineOf(prefix, line)) return;
    // The board can be carried forward by one move only while the new key is the old one plus a
    // byte. Normalization may also rewrite earlier moves, for instance once the marker turns the
    // game, and then the whole key is replayed. At k = 1 the key is empty, so the replay also sets
    // up the board.
    const bool extends = k > 1 && line.key.size() == previous.key.size() + 1 &&
                         !line.key.compare(0, previous.key.size(), previous.key);
    if (extends) {
      int x, y;
      decodeBookMove(static_cast<std::uint8_t>(line.key.back()), x, y);
      if (!playMove(x, y, normalized, nullptr)) return;
    } else if (!replayBookLine(line.key, normalized)) {
      return;
    }
    GameBoard turned = boardInBookFrame(line, real);
    if (std::memcmp(&turned, &normalized, sizeof turned)) return;
    // The next move comes from the full game, so at the maxPlies limit it can be a move whose
    // position is not visited.
    const int next = k < game.currentIndex() ? squareOfEntry(game, k + 1) : -1;
    visit(line, normalized, next);
    previous = line;
  }
}

// How many games reached each position, by hash of its name.
std::vector<int> countPositions(const std::vector<MoveList>& games, int maxPlies,
                                std::unordered_map<std::uint64_t, int>& counts) {
  std::vector<std::uint64_t> hashes;
  for (const MoveList& g : games) {
    forEachLine(g, maxPlies, [&](const BookLine& line, const GameBoard&, int) { hashes.push_back(keyHash(line.key)); });
  }
  std::sort(hashes.begin(), hashes.end());
  std::vector<int> runs;
  // Equal hashes now lie together: 5, 5, 9 gives counts of 2 and 1 and runs {2, 1}. One game adds
  // at most one to a key, because its keys all differ in length.
  for (std::size_t i = 0; i < hashes.size();) {
    std::size_t j = i;
    while (j < hashes.size() && hashes[j] == hashes[i]) ++j;
    counts[hashes[i]] = static_cast<int>(j - i);
    runs.push_back(static_cast<int>(j - i));
    i = j;
  }
  return runs;
}

void collectTree(const std::vector<MoveList>& games, int maxPlies, int minGames,
                 const std::unordered_map<std::uint64_t, int>& counts, BookTree& tree) {
  tree.nodes.clear();
  tree.edges = 0;
  std::unordered_map<std::string, int> index;
  auto often = [&](const std::string& key) { return counts.at(keyHash(key)) >= minGames; };
  for (const MoveList& g : games) {
    int parent = -1, parentMove = -1;
    forEachLine(g, maxPlies, [&](const BookLine& line, const GameBoard& board, int next) {
      if (parent < 0 && line.ply > 1) return;  // the line left the tree
      if (!often(line.key)) {
        // Dropping the parent ends this game's part in the tree, even if it later reaches a
        // frequent position. A node's games can therefore be fewer than its count, and even fewer
        // than minGames.
        parent = -1;
        return;
      }
      auto [it, added] = index.try_emplace(line.key, static_cast<int>(tree.nodes.size()));
      if (added) tree.nodes.push_back(BookNode{line.key, line.ply, 0, board, {}});
      const int node = it->second;
      ++tree.nodes[node].games;
      if (parent >= 0) {
        auto& replies = tree.nodes[parent].replies;
        auto r = std::find_if(replies.begin(), replies.end(), [&](const BookReply& b) { return b.move == parentMove; });
        if (r == replies.end()) {
          replies.push_back(BookReply{static_cast<std::uint8_t>(parentMove), node, 0});
          ++tree.edges;
          r = replies.end() - 1;
        }
        ++r->games;
      }
      parent = node;
      // The byte is taken in the frame of the position being left; the child's own key may be
      // written in another frame.
      parentMove = next >= 0 ? bookMoveByteOf(line, next) : -1;
      if (next < 0) parent = -1;
    });
  }
}
}  // namespace

std::vector<MoveList> gamesOf(const std::vector<WthorFile>& files, int fromYear) {
  std::vector<MoveList> games;
  for (const WthorFile& file : files) {
    if (file.gamesYear < fromYear) continue;
    for (const WthorGame& g : file.games) {
      MoveList list;
      clearMoveList(list);
      GameBoard board = startBoard();
      for (int i = 0; i < g.moveCount; ++i) {
        const int square = g.moves[i];
        if (square < 0 || square >= 64 || !playMove(square % 8, square / 8, board, &list)) break;
      }
      if (list.currentIndex() > 0) games.push_back(list);
    }
  }
  return games;
}

bool buildBookTree(const std::vector<MoveList>& games, const BookTreeOptions& options, BookTree& out,
                  std::string& error) {
  out = BookTree{};
  out.games = static_cast<int>(games.size());
  std::unordered_map<std::uint64_t, int> counts;
  std::vector<int> runs = countPositions(games, options.maxPlies, counts);
  if (runs.empty()) {
    error = "no game opens with a legal first move";
    return false;
  }
  // Most nodes cost one record for the played reply that leads to them, and some one more for the
  // engine's own move where the games missed it: start from the threshold that keeps the positions
  // within POSITIONS_PER_RECORD of the limit; fitBook raises it once the real count is known.
  int minGames = options.minGames;
  if (minGames <= 0) {
    std::sort(runs.begin(), runs.end(), std::greater<int>());
    const std::size_t fit = static_cast<std::size_t>(std::max(1.0, options.maxRecords * POSITIONS_PER_RECORD));
    // runs[fit] is the largest count that has to stay out, so one more is the lowest threshold
    // that leaves at most fit positions. With runs 9, 7, 7, 3 and fit = 2 it is 8, which keeps one
    // position where 7 would keep three.
    minGames = runs.size() > fit ? runs[fit] + 1 : 2;
    minGames = std::max(minGames, 2);
  }
  collectTree(games, options.maxPlies, minGames, counts, out);
  out.minGames = minGames;
  if (out.nodes.empty()) {
    error = "no position was reached by enough games";
    return false;
  }
  return true;
}

BookTree pruneTree(const BookTree& tree, int minGames, std::vector<int>& original) {
  BookTree out;
  out.games = tree.games;
  out.minGames = minGames;
  original.clear();
  // Node 0 has to pass first: below the threshold there is no way into the tree, and both the
  // nodes and original stay empty.
  if (tree.nodes.empty() || tree.nodes[0].games < minGames) return out;
  std::vector<int> index(tree.nodes.size(), -1);
  // Parents may stand behind a child in the node order (two lines can name one child): walk from the root.
  std::vector<int> stack = {0};
  index[0] = 0;
  original.push_back(0);
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    for (const BookReply& r : tree.nodes[static_cast<std::size_t>(n)].replies) {
      if (tree.nodes[static_cast<std::size_t>(r.child)].games < minGames || index[static_cast<std::size_t>(r.child)] >= 0) continue;
      // The new index is given when a node is pushed, not when it is popped, so a child with two
      // parents enters once.
      index[static_cast<std::size_t>(r.child)] = static_cast<int>(original.size());
      original.push_back(r.child);
      stack.push_back(r.child);
    }
  }
  for (int o : original) {
    BookNode node = tree.nodes[static_cast<std::size_t>(o)];
    // Replies are rebuilt only after the walk, when index knows the new place of every kept child;
    // their game counts are carried over, not recomputed.
    node.replies.clear();
    for (const BookReply& r : tree.nodes[static_cast<std::size_t>(o)].replies) {
      const int child = index[static_cast<std::size_t>(r.child)];
      if (child >= 0 && tree.nodes[static_cast<std::size_t>(r.child)].games >= minGames) {
        node.replies.push_back(BookReply{r.move, child, r.games});
        ++out.edges;
      }
    }
    out.nodes.push_back(node);
  }
  return out;
}

}  // namespace corvo
