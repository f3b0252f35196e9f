#pragma once
// Rewriting a file so that a failure or a kill at any moment leaves either the old file or the new one:
// the bytes go to a temporary file beside the target ("PATH.tmp"), are flushed to the disk, and the
// temporary file is renamed over the target. A failed write removes the temporary file.
#include <cstddef>

namespace corvo {

// true when path now holds exactly the size bytes of data.
bool writeFileAtomically(const char* path, const void* data, std::size_t size);

}  // namespace corvo
