#include "files/saved_game.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/rules.h"

namespace corvo {

namespace {

void putU16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void putName(std::vector<std::uint8_t>& out, const std::string& name) {
  // A line feed inside a name would shift every later field on reading.
  for (char c : name.substr(0, NAME_CHARS - 1)) out.push_back(c == '\n' ? ' ' : static_cast<std::uint8_t>(c));
  out.push_back('\n');
}

// One name line: up to the line feed, which is dropped; at most 199 characters are kept.
std::string takeName(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  std::size_t start = at;
  while (at < size && data[at] != '\n') ++at;
  std::string name(reinterpret_cast<const char*>(data + start), at - start);
  name.resize(std::strlen(name.c_str()));  // ends at a terminator, as the window's name buffers do
  if (at < size) ++at;  // the line feed
  if (name.size() > NAME_CHARS - 1) name.resize(NAME_CHARS - 1);
  return name;
}

bool validBoard(const GameBoard& b) {
  for (std::uint8_t v : b.squares)
    if (v > BLACK) return false;
  return b.side == WHITE || b.side == BLACK;
}

int discCount(const GameBoard& b) {
  int n = 0;
  for (std::uint8_t v : b.squares) n += v != EMPTY;
  return n;
}
}  // namespace

std::vector<std::uint8_t> encodeSavedGame(const SavedGame& game) {
  std::vector<std::uint8_t> out(game.moves.bytes, game.moves.bytes + SAVED_MOVE_BYTES);
  const auto* board = reinterpret_cast<const std::uint8_t*>(&game.startBoard);
  out.insert(out.end(), board, board + sizeof(GameBoard));
  putName(out, game.blackName);
  putName(out, game.whiteName);
  for (int i = 0; i <= LAST_SAVED_COMMENT; ++i) {
    const std::string& text = game.comments[i];
    if (text.empty()) continue;
    std::size_t length = text.size() < COMMENT_CHARS - 1 ? text.size() : COMMENT_CHARS - 1;
    putU16(out, static_cast<unsigned>(i));
    putU16(out, static_cast<unsigned>(length));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return out;
}

int keepLegalMoves(const GameBoard& start, MoveList& moves, int length) {
  GameBoard board = start;
  for (int k = 1; k <= length; ++k) {
    const int square = squareFromText(moves.entry(k));
    if (square < 0 || !playMove(square % 8, square / 8, board, nullptr)) {
      std::memset(moves.entry(k), 0, static_cast<std::size_t>(SAVED_MOVE_BYTES - 2 * k));
      return k - 1;
    }
  }
  return length;
}

namespace {
// The name lines and comment records after the header; false when the data ends inside one.
bool decodeTail(const std::uint8_t* data, std::size_t size, SavedGame& game) {
  std::size_t at = SAVED_HEADER_BYTES;
  if (at == size) return true;  // no names at all: a whole header and nothing cut
  for (std::string* name : {&game.blackName, &game.whiteName}) {
    const void* end = std::memchr(data + at, '\n', size - at);
    if (!end) return false;
    *name = takeName(data, size, at);
  }
  while (at < size) {
    if (size - at < 4) return false;
    unsigned moveIndex = data[at] | (data[at + 1] << 8);
    std::size_t textLength = data[at + 2] | (data[at + 3] << 8);
    at += 4;
    if (size - at < textLength) return false;
    if (moveIndex <= LAST_SAVED_COMMENT) {
      std::size_t kept = textLength < COMMENT_CHARS - 1 ? textLength : COMMENT_CHARS - 1;
      game.comments[moveIndex].assign(reinterpret_cast<const char*>(data + at), kept);
      // The text ends at its first terminator, as the panel shows it.
      game.comments[moveIndex].resize(std::strlen(game.comments[moveIndex].c_str()));
    }
    at += textLength;
  }
  return true;
}
}  // namespace

int decodeSavedGame(const std::uint8_t* data, std::size_t size, SavedGame& out) {
  if (size < SAVED_HEADER_BYTES) return SAVED_GAME_TRUNCATED;
  SavedGame game;
  clearMoveList(game.moves);
  std::memcpy(game.moves.bytes, data, SAVED_MOVE_BYTES);
  std::memcpy(&game.startBoard, data + SAVED_MOVE_BYTES, sizeof(GameBoard));
  // The standard start was once stored without its side to move; four discs means that start.
  if (discCount(game.startBoard) == 4) setStartBoard(game.startBoard);
  if (!validBoard(game.startBoard)) return SAVED_GAME_CORRUPT;
  int length = moveListLength(game.moves);
  if (length < 0 || length > MAX_GAME_MOVES) return SAVED_GAME_CORRUPT;
  game.storedMoves = length;
  length = keepLegalMoves(game.startBoard, game.moves, length);
  int index = game.moves.currentIndex();
  if (index < 0) index = 0;
  if (index > length) index = length;
  game.moves.setCurrentIndex(index);
  if (!decodeTail(data, size, game)) return SAVED_GAME_TRUNCATED;
  out = std::move(game);
  return SAVED_GAME_OK;
}

const char* savedGameProblem(int code) {
  switch (code) {
    case SAVED_GAME_OK: return "read";
    case SAVED_GAME_TRUNCATED: return "cut short: not a whole saved game";
    case SAVED_GAME_CORRUPT: return "not a saved game: squares, side to move or moves that no game can hold";
    case SAVED_GAME_TOO_LARGE: return "larger than 1 MiB, too large for a saved game";
    default: return "cannot be opened";
  }
}

bool readWholeFile(const char* path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  out.clear();
  std::uint8_t chunk[4096];
  std::size_t n;
  bool fits = true;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (out.size() + n > maxBytes) {
      fits = false;
      break;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  // a folder opens but does not read: that is no file, not an empty one
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) out.clear();
  return fits && !failed;
}

int writeSavedGameFile(const char* path, const SavedGame& game) {
  std::vector<std::uint8_t> bytes = encodeSavedGame(game);
  return writeFileAtomically(path, bytes.data(), bytes.size()) ? 1 : 0;
}

int readSavedGameFile(const char* path, SavedGame& out) {
  std::vector<std::uint8_t> bytes;
  if (!readWholeFile(path, bytes, MAX_SAVED_GAME_BYTES)) return bytes.empty() ? 0 : SAVED_GAME_TOO_LARGE;
  return decodeSavedGame(bytes.data(), bytes.size(), out);
}

}  // namespace corvo
