#include "engine/search/time_allocation.h"

namespace corvo {

MoveTime allocateTime(int minutes, int used, int discs, bool timeDependent, bool analysis, bool solving) {
  // Two seconds stay in reserve.
  const int remaining = minutes * 60 - used - 2;
  // Spread over the moves still to come before the end is solved (about move 53).
  float budget;
  if (remaining < 2 || remaining > 100000) budget = 2.0f;
  else if (discs >= 48 || minutes == 0) budget = static_cast<float>(remaining);
  else if (solving) budget = static_cast<float>(remaining) * 0.5f;
  else budget = 2.0f * static_cast<float>(remaining) / static_cast<float>(53 - discs);
  float extra = 0.0f;
  if (!timeDependent || analysis) {
    budget = 0.0f;
  } else if (budget <= 0.0f || budget > 100000.0f) {
    budget = 2.0f;
  } else if (static_cast<float>(remaining) - 1.8f * budget > 2.0f) {
    extra = 0.8f * budget;
  }
  return MoveTime{budget, extra};
}

}  // namespace corvo
