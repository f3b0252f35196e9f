/*
 * Decodes training records into boards and finds and reads the files that hold them. A record's
 * squares are base-3 digits, one 16-bit index per row.
 */
#include "tools/training_file.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace corvo {

bool boardOfRecord(const std::uint8_t* record, GameBoard& board) {
  const int side = record[17];
  if (side != WHITE && side != BLACK) return false;
  for (int row = 0; row < 8; ++row) {
    // The low byte comes first and the lowest digit is column 0: index 5 = 2 + 1 × 3 puts 2 in
    // column 0 and 1 in column 1. A bad index in a later row returns false with the earlier rows
    // already written to board.
    int index = record[2 * row] | record[2 * row + 1] << 8;
    if (index >= 6561) return false;
    for (int column = 0; column < 8; ++column) {
      board.squares[column + 8 * row] = static_cast<std::uint8_t>(index % 3);
      index /= 3;
    }
  }
  board.side = static_cast<std::uint8_t>(side);
  return true;
}

std::string caseInsensitivePath(const char* name) {
  struct stat info;
  if (::stat(name, &info) == 0) return name;
  const std::string path = name;
  const std::size_t slash = path.rfind('/');
  // "/x" must search "/" and a bare name the working directory. Only the last part is matched
  // loosely; the folder's own letter case must be right.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return path;
  std::string found = path;
  while (const dirent* e = ::readdir(dir)) {
    if (::strcasecmp(e->d_name, base.c_str()) == 0) {
      found = slash == std::string::npos ? e->d_name : path.substr(0, slash + 1) + e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

int readNthRecord(const char* path, int n, std::uint8_t* out, int size) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(size));
  int found = 0;
  // Each record is read into a scratch buffer first, so a partial one at the end cannot spoil the
  // last whole record in out.
  for (int i = 0; i < n && std::fread(record.data(), 1, record.size(), f) == record.size(); ++i) {
    std::memcpy(out, record.data(), record.size());
    found = 1;
  }
  std::fclose(f);
  return found;
}

}  // namespace corvo
