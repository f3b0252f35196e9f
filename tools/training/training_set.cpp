/*
 * Builds the training set from game records, keeps it on disk and improves its labels. Games are
 * replayed into positions, which are written behind a 16-byte header and read back later, when
 * labels from separate solved files replace the weaker ones. The two sides meet by board alone, as
 * mover and other discs. Solved records score the side to move while positions hold WHITE's view,
 * so a score changes sign when BLACK is to move.
 */
#include "tools/training/training_set.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "game/rules.h"

namespace corvo {

namespace {
// Eight bytes with the closing 0. With the 8-byte count after them they make the 16-byte header
// that readTrainingPositions subtracts and skips.
constexpr char POSITIONS_MAGIC[8] = {'C', 'V', 'T', 'P', 'O', 'S', '1', 0};

// The two halves get different multipliers, so exchanging mover and other normally gives another
// hash. The side to move is not part of the key.
struct BoardHash {
  std::size_t operator()(const BitBoard& b) const {
    return static_cast<std::size_t>((b.mover * 0x9E3779B97F4A7C15ull) ^ (b.other * 0xC2B2AE3D27D4EB4Full));
  }
};
struct BoardEqual {
  bool operator()(const BitBoard& a, const BitBoard& b) const { return a.mover == b.mover && a.other == b.other; }
};

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
// The deleter discards what fclose returns, so the writers call fflush first to learn of a failed
// write.
FilePtr openFile(const std::string& path, const char* mode) { return {std::fopen(path.c_str(), mode), std::fclose}; }

// WHITE's disc difference from black's disc count (empties already given to the winner).
int whiteDifference(int blackDiscs) { return 64 - 2 * blackDiscs; }

// Positions gather in a local list and reach out only once the whole game has passed its checks,
// so a rejected game leaves nothing behind.
void collectGame(const WthorGame& g, int year, int depth, std::uint32_t number, std::vector<TrainingPosition>& out) {
  std::vector<TrainingPosition> game;
  GameBoard last{};
  int lastSquare = -1;
  const int legal = replayWthorGame(g, [&](const GameBoard& board, int square) {
    TrainingPosition p{};
    p.board = bitBoardOf(board);
    p.side = board.side;
    p.empties = static_cast<std::uint8_t>(emptiesOf(p.board));
    p.year = static_cast<std::uint16_t>(year);
    p.game = number;
    game.push_back(p);
    last = board;
    lastSquare = square;
  });
  if (legal != g.moveCount || lastSquare < 0) return;
  // The callback sees each board before its move, so the last move is still to be played before
  // the game can be tested for being over.
  playMove(lastSquare % 8, lastSquare / 8, last, nullptr);
  if (!isGameOver(last) || g.blackDiscs > 64 || g.theoreticalScore > 64) return;
  // With 40 black discs this is 64 - 80 = -16, a loss for WHITE by 16. The limit of 64 checked
  // above keeps both differences within -64…64, which fits the label's byte.
  const int final = whiteDifference(g.blackDiscs);
  const int theoretical = whiteDifference(g.theoreticalScore);
  // A game over before the theoretical depth has only its final score.
  const bool reachesDepth = game.back().empties <= depth;
  for (TrainingPosition& p : game) {
    // With depth 22, a position with 30 empties takes the theoretical score as an estimate, one
    // with 22 takes it as exact, and one with 21 takes the final score.
    if (!reachesDepth || p.empties < depth) {
      p.label = static_cast<std::int8_t>(final);
      p.kind = LABEL_GAME;
    } else {
      p.label = static_cast<std::int8_t>(theoretical);
      p.kind = p.empties == depth ? LABEL_THEORETICAL : LABEL_GAME;
    }
    out.push_back(p);
  }
}
}  // namespace

int collectWthorPositions(const std::vector<WthorFile>& files, std::vector<TrainingPosition>& out) {
  int used = 0;
  std::uint32_t number = 0;
  for (const WthorFile& f : files) {
    for (const WthorGame& g : f.games) {
      const std::size_t before = out.size();
      // The number advances for rejected games too, so it gives a game's place in the input, not
      // among the games used. A file without a positive depth counts as 22.
      collectGame(g, f.gamesYear, f.theoreticalDepth > 0 ? f.theoreticalDepth : 22, number++, out);
      if (out.size() != before) ++used;
    }
  }
  return used;
}

bool writeTrainingPositions(const std::string& path, const std::vector<TrainingPosition>& positions,
                            std::string& error) {
  // The data goes to a side file first, and the inner scope closes it before the rename, so a
  // failed write leaves an earlier file at path as it was. Records are raw memory: a reader needs
  // the same struct layout and byte order.
  const std::string temporary = path + ".part";
  {
    FilePtr f = openFile(temporary, "wb");
    if (!f) return error = "cannot write " + temporary, false;
    const std::uint64_t count = positions.size();
    bool ok = std::fwrite(POSITIONS_MAGIC, 1, 8, f.get()) == 8 && std::fwrite(&count, 8, 1, f.get()) == 1;
    ok = ok && std::fwrite(positions.data(), sizeof(TrainingPosition), count, f.get()) == count;
    if (!ok || std::fflush(f.get()) != 0) return error = "cannot write " + temporary, false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return error = "cannot rename to " + path, false;
  return true;
}

bool readTrainingPositions(const std::string& path, std::vector<TrainingPosition>& positions, std::string& error) {
  FilePtr f = openFile(path, "rb");
  if (!f) return error = "cannot open " + path, false;
  char magic[8];
  std::uint64_t count = 0;
  if (std::fread(magic, 1, 8, f.get()) != 8 || std::memcmp(magic, POSITIONS_MAGIC, 8) != 0 ||
      std::fread(&count, 8, 1, f.get()) != 1)
    return error = path + " is not a training positions file", false;
  // The count must match the file before anything is allocated for it.
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return error = "cannot read " + path, false;
  // A failed ftell gives -1, which the size test below rejects. Dividing the size, rather than
  // multiplying the count, keeps a huge count from overflowing.
  const long size = std::ftell(f.get());
  if (size < 16 || count != static_cast<std::uint64_t>(size - 16) / sizeof(TrainingPosition) ||
      (size - 16) % sizeof(TrainingPosition) != 0)
    return error = path + " is damaged (its length does not match its count)", false;
  std::fseek(f.get(), 16, SEEK_SET);
  positions.resize(count);
  if (std::fread(positions.data(), sizeof(TrainingPosition), count, f.get()) != count)
    return error = path + " ends early", false;
  return true;
}

// Adds to labels without clearing it, which lets loadLabelledPositions collect several files in
// one list. Records read before a damaged one stay in the list.
bool readSolvedLabels(const std::string& path, std::vector<SolvedLabel>& labels, std::string& error) {
  FilePtr f = openFile(path, "rb");
  if (!f) return error = "cannot open " + path, false;
  unsigned char record[SOLVED_LABEL_BYTES];
  // A run stopped while appending may leave a partial record at the end: it is dropped.
  while (std::fread(record, 1, SOLVED_LABEL_BYTES, f.get()) == SOLVED_LABEL_BYTES) {
    SolvedLabel s;
    std::memcpy(&s.board.mover, record, 8);
    std::memcpy(&s.board.other, record + 8, 8);
    s.score = static_cast<std::int8_t>(record[16]);
    if (s.score < -64 || s.score > 64 || (s.board.mover & s.board.other)) return error = path + " is damaged", false;
    labels.push_back(s);
  }
  return true;
}

bool appendSolvedLabels(const std::string& path, const std::vector<SolvedLabel>& labels, std::string& error) {
  // A run killed while appending can leave part of a record at the end: appended after it, every
  // later record would be read out of step. The part is cut off first.
  std::error_code missing;
  // A file that does not exist yet sets missing and skips the cut; opening in append mode then
  // creates it. A 40-byte file has 40 % 17 = 6 bytes too many and is cut to 34, two records.
  const std::uintmax_t size = std::filesystem::file_size(path, missing);
  if (!missing && size % SOLVED_LABEL_BYTES != 0) {
    std::error_code failed;
    std::filesystem::resize_file(path, size - size % SOLVED_LABEL_BYTES, failed);
    if (failed) return error = "cannot cut the torn record at the end of " + path, false;
  }
  FilePtr f = openFile(path, "ab");
  if (!f) return error = "cannot write " + path, false;
  for (const SolvedLabel& s : labels) {
    // Packed field by field, because the struct in memory has padding after the score and would
    // not be 17 bytes.
    unsigned char record[SOLVED_LABEL_BYTES];
    std::memcpy(record, &s.board.mover, 8);
    std::memcpy(record + 8, &s.board.other, 8);
    record[16] = static_cast<unsigned char>(s.score);
    if (std::fwrite(record, 1, SOLVED_LABEL_BYTES, f.get()) != SOLVED_LABEL_BYTES) return error = "cannot write " + path, false;
  }
  if (std::fflush(f.get()) != 0) return error = "cannot write " + path, false;
  return true;
}

std::size_t applySolvedLabels(const std::vector<SolvedLabel>& solved, std::vector<TrainingPosition>& positions) {
  std::unordered_map<BitBoard, std::int8_t, BoardHash, BoardEqual> scores;
  scores.reserve(solved.size());
  // For a board that occurs twice the later record wins, so the order of the solved files matters.
  for (const SolvedLabel& s : solved) scores[s.board] = s.score;
  std::size_t changed = 0;
  for (TrainingPosition& p : positions) {
    auto it = scores.find(p.board);
    if (it == scores.end()) continue;
    // A score of 6 for the mover becomes label -6 when BLACK moves. Whatever label was there is
    // replaced, a theoretical one included.
    p.label = static_cast<std::int8_t>(p.side == WHITE ? it->second : -it->second);
    p.kind = LABEL_SOLVED;
    ++changed;
  }
  return changed;
}

std::size_t applySearchedLabels(const std::vector<SolvedLabel>& searched, double mix,
                                std::vector<TrainingPosition>& positions) {
  std::unordered_map<BitBoard, std::int8_t, BoardHash, BoardEqual> scores;
  scores.reserve(searched.size());
  for (const SolvedLabel& s : searched) scores[s.board] = s.score;
  std::size_t changed = 0;
  for (TrainingPosition& p : positions) {
    if (hasExactLabel(p)) continue;
    auto it = scores.find(p.board);
    if (it == scores.end()) continue;
    const int white = p.side == WHITE ? it->second : -it->second;
    // With mix 0.25, a search score of 10 and a label of 4 give 5.5, rounded to 6; halves go away
    // from zero. mix must lie in 0…1 for the result to stay in range. A second call would blend
    // again, since a searched label is not exact.
    p.label = static_cast<std::int8_t>(std::lround(mix * white + (1 - mix) * p.label));
    p.kind = LABEL_SEARCHED;
    ++changed;
  }
  return changed;
}

bool loadLabelledPositions(const std::string& positionsPath, const std::vector<std::string>& solvedPaths,
                           std::vector<TrainingPosition>& positions, std::string& error) {
  if (!readTrainingPositions(positionsPath, positions, error)) return false;
  std::vector<SolvedLabel> solved;
  for (const std::string& path : solvedPaths)
    if (!readSolvedLabels(path, solved, error)) return false;
  applySolvedLabels(solved, positions);
  return true;
}

// All positions of a game carry its year, so no game is split between the two halves, though the
// same board may occur in both.
std::vector<TrainingPosition> positionsByYear(const std::vector<TrainingPosition>& all, int year, bool train) {
  std::vector<TrainingPosition> out;
  for (const TrainingPosition& p : all)
    if ((p.year < year) == train) out.push_back(p);
  return out;
}

}  // namespace corvo
