/*
 * Stops a run on a failed check and keeps the targets' input files in one temporary folder per
 * process. writeScratch gets its path from scratchPath, whose first call makes the folder;
 * readScratch opens whatever path it is given.
 */
#include "tests/fuzz/target_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
std::string& folder() {
  static std::string path;
  return path;
}
void removeFolder() {
  if (!folder().empty()) std::system(("rm -rf '" + folder() + "'").c_str());
}
}  // namespace

void fuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", condition, file, line);
  std::abort();
}

std::string scratchPath(const char* name) {
  if (folder().empty()) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so pattern then
    // holds the real folder name.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/corvo-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fuzzCheckFailed("a scratch folder", __FILE__, __LINE__);
    folder() = pattern;
    // Registered after folder() has built its string, so at exit the removal runs before that
    // string is destroyed.
    std::atexit(removeFolder);
  }
  return folder() + "/" + name;
}

std::string writeScratch(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = scratchPath(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, f) == size);
  std::fclose(f);
  return path;
}

std::string readScratch(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}
