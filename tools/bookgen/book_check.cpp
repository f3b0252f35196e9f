/*
 * Measures how many discs each reply in an opening book gives away according to fresh searches.
 * Records are grouped into positions, each position and each of its replies becomes a search task,
 * and the whole batch is searched at once. The values are then read back in the order the tasks
 * were queued, so the two loops over the positions must stay in step.
 */
#include "tools/bookgen/book_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/search/book.h"
#include "game/rules.h"
#include "tools/bookgen/book_line.h"
#include "tools/bookgen/position_search.h"

namespace corvo {

namespace {
struct Position {
  std::string key;
  std::vector<std::pair<std::uint8_t, int>> replies;  // move byte, digit
};

std::string moveText(std::uint8_t b) {
  int x, y;
  decodeBookMove(b, x, y);
  return {static_cast<char>('a' + x), static_cast<char>('1' + y)};
}

// The book's positions in file order, each with its replies.
std::vector<Position> positionsOf(const OpeningBook& book) {
  // Maps a key to its place in list, which keeps file order while records sharing a position are
  // merged.
  std::map<std::string, std::size_t> index;
  std::vector<Position> list;
  for (int i = 0; i < book.bookSize; ++i) {
    const BookRecord& r = book.records[i];
    const int n = r.moveBytes();
    // The moves start at byte 3 and the last one is the reply: with n = 4, bytes 3 to 5 form the
    // key and byte 6 is the reply.
    const std::string key(reinterpret_cast<const char*>(r.bytes + 3), static_cast<std::size_t>(n - 1));
    auto [it, added] = index.try_emplace(key, list.size());
    if (added) list.push_back(Position{key, {}});
    list[it->second].replies.emplace_back(r.bytes[2 + n], r.value());
  }
  return list;
}
}  // namespace

// The position and the position after each reply end their searches on the same ply, so the best
// move's score and each reply's compare directly.
SearchTask positionCheckTask(const std::string& key, const GameBoard& board, int depth) {
  return SearchTask{bookLineText(key), board, depthForPly(static_cast<int>(key.size()) + 1, depth)};
}

bool replyCheckTask(const std::string& key, const GameBoard& board, std::uint8_t reply, int depth, SearchTask& out) {
  GameBoard after = board;
  int x, y;
  decodeBookMove(reply, x, y);
  if (!playMove(x, y, after, nullptr)) return false;
  out = SearchTask{bookLineText(key + static_cast<char>(reply)), after,
                   depthForPly(static_cast<int>(key.size()) + 1, depth) - 1};
  return true;
}

double replyLossDiscs(const GameBoard& board, int best, int replyValue) {
  // Scores count in White's favour. With Black to move, best -10 and reply -4 give -1 * (-10 + 4)
  // = 6 units lost.
  const int sign = board.side == WHITE ? 1 : -1;
  return std::max(0.0, sign * (best - replyValue) * DISCS_PER_UNIT);
}

bool checkBook(Engine& engine, const std::string& path, int depth, int sample, const FarmOptions& farm,
               BookCheck& out, std::string& error) {
  out = BookCheck{};
  const auto book = std::make_unique<OpeningBook>();  // 700 KB: not on the stack
  if (book->load(path.c_str()) <= 0) {
    error = "no records in " + path;
    return false;
  }
  std::vector<Position> positions = positionsOf(*book);
  if (sample > 1) {
    std::vector<Position> kept;
    // With sample 3 and ten positions, those at 0, 3, 6 and 9 are kept.
    for (std::size_t i = 0; i < positions.size(); i += static_cast<std::size_t>(sample)) kept.push_back(positions[i]);
    positions.swap(kept);
  }
  std::vector<SearchTask> tasks;
  for (const Position& p : positions) {
    GameBoard board;
    if (!replayBookLine(p.key, board)) {
      error = "the book line " + bookLineText(p.key) + " is not a legal game";
      return false;
    }
    // Queue order is a position, then its replies: two positions with 2 and 1 replies take slots
    // 0, 1-2, 3 and 4.
    tasks.push_back(positionCheckTask(p.key, board, depth));
    for (const auto& [move, digit] : p.replies) {
      tasks.emplace_back();
      if (!replyCheckTask(p.key, board, move, depth, tasks.back())) {
        error = "the reply " + moveText(move) + " to " + bookLineText(p.key) + " is not legal";
        return false;
      }
    }
  }
  std::vector<PositionValue> values;
  if (!searchAll(engine, tasks, farm, values, error)) return false;
  std::size_t t = 0;
  for (const Position& p : positions) {
    GameBoard board;
    // The result needs no test here, since the same key already replayed in the loop above.
    replayBookLine(p.key, board);
    const int best = values[t++].value;
    for (const auto& [move, digit] : p.replies) {
      const double loss = replyLossDiscs(board, best, values[t++].value);
      ReplyCheck check{bookLineText(p.key) + " " + moveText(move), digit, loss};
      if (loss <= 2.0) ++out.withinTwo;
      // The empty test lets the first reply become the worst even at loss 0; on a tie the earlier
      // reply stays.
      if (out.replies.empty() || loss > out.worst.lossDiscs) out.worst = check;
      out.replies.push_back(check);
    }
  }
  out.positions = static_cast<int>(positions.size());
  return true;
}

}  // namespace corvo
