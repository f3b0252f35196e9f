#include "engine/search/engine_init.h"

#include <mutex>

#include "engine/board/line_tables.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"

namespace corvo {

void engineInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Line tables part 1, the digit tables, hash keys, square tables, line tables part 2.
    initBoardTables();
    loadWeights();
    interpolateStage(0, 4, 1);
    interpolateStage(1, 5, 2);
    interpolateStage(2, 6, 3);
  });
}

}  // namespace corvo
