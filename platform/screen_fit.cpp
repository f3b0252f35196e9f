/*
 * Takes the tighter of the two axis ratios, capped at 1: a 1440 by 900 screen and a 1000 by 1200
 * window give 0.75.
 */
#include "platform/screen_fit.h"

#include <algorithm>

namespace corvo {

double fitScaleFactor(double screenWidth, double screenHeight, double windowWidth, double windowHeight) {
  if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return 1.0;
  const double factor = std::min(screenWidth / windowWidth, screenHeight / windowHeight);
  return factor >= 1.0 ? 1.0 : factor;
}

}  // namespace corvo
