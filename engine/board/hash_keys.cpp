#include "engine/board/hash_keys.h"

#include <initializer_list>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "game/lcg_random.h"

namespace corvo {

// The keys are shared by every copy of the kernels (kernel_set.h).
#if !CORVO_KERNEL_COPY
void initHashKeys() {
  std::uint32_t state = HASH_SEED;  // a state of its own: the keys never depend on other draws
  for (int s = 0; s < 64; ++s) {
    for (int word : {INFO_WHITE_KEY1, INFO_WHITE_KEY2, INFO_OCCUPIED_KEY1, INFO_OCCUPIED_KEY2}) {
      std::uint32_t key = 0;
      for (int k = 0; k < 4; ++k) key = key * 256u + static_cast<std::uint32_t>(lcgNext(state));
      lineTablesToFill().squareInfo[s][word] = key;
    }
  }
}
#endif

CORVO_KERNEL_BEGIN
void sideKeys(const EnginePosition& position, int side, std::uint32_t& key1, std::uint32_t& key2) {
  key1 = position.hashKey1;
  key2 = position.hashKey2;
  if (side == BLACK) {
    key1 += 314721u;
    key2 += 3214521u;
  }
}
CORVO_KERNEL_END

}  // namespace corvo
