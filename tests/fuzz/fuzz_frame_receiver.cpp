// The frame receiver: the input is the byte stream of one connection, and byte 0 the sizes in which it
// arrives. Every frame taken off has a length the protocol allows and the one its header states, and
// the frames and what is left pending are the stream's bytes, in order, none lost or made up.
#include <algorithm>
#include <cstring>
#include <string>

#include "net/frame_receiver.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned step = 1 + data[0] % 97;
  const std::uint8_t* stream = data + 1;
  const std::size_t length = size - 1;
  static NetReceiveState state;
  static std::uint8_t work[NET_BUFFER_BYTES];
  state.count = 0;
  std::string taken;  // the frames, in order
  std::size_t fed = 0;
  while (fed < length || state.count > 0) {
    const int pending = state.count;
    FUZZ_CHECK(pending >= 0 && pending < NET_FRAME_MAX);
    std::memcpy(work, state.pending, static_cast<std::size_t>(pending));
    // what arrives fits behind the pending bytes, as the socket read allows
    std::size_t fresh = std::min<std::size_t>({static_cast<std::size_t>(step), length - fed, static_cast<std::size_t>(NET_FRAME_MAX - pending)});
    std::memcpy(work + pending, stream + fed, fresh);
    fed += fresh;
    int frameLength = 0;
    const int result = takeFrame(state, work, pending + static_cast<int>(fresh), &frameLength);
    if (result == RECEIVE_BAD_FRAME) {
      FUZZ_CHECK(state.count == 0);
      return 0;  // the caller closes the connection
    }
    if (result == RECEIVE_NONE) {
      FUZZ_CHECK(state.count == pending + static_cast<int>(fresh));
      if (fresh == 0) break;  // the stream ended inside a frame
      continue;
    }
    FUZZ_CHECK(result == RECEIVE_ONE || result == RECEIVE_MORE);
    FUZZ_CHECK(frameLength >= NET_FRAME_MIN && frameLength <= NET_FRAME_MAX);
    FUZZ_CHECK(decodeFrameLength(work[0], work[1]) == frameLength);
    FUZZ_CHECK((result == RECEIVE_ONE) == (state.count == 0));
    taken.append(reinterpret_cast<const char*>(work), static_cast<std::size_t>(frameLength));
  }
  const std::string rest(reinterpret_cast<const char*>(state.pending), static_cast<std::size_t>(state.count));
  FUZZ_CHECK(taken + rest == std::string(reinterpret_cast<const char*>(stream), fed));
  return 0;
}
