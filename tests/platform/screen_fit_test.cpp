// The scale comes down only as far as the window needs to fit the screen, and never goes up.
#include <gtest/gtest.h>

#include "platform/screen_fit.h"

using namespace corvo;

TEST(ScreenFit, ScaleComesDownToFit) {
  struct Case {
    double screenWidth, screenHeight, width, height, factor;
  };
  // The 645 x 528 window at a scale of 2 on a 1440 x 900 screen has 720 x 450 logical pixels.
  for (const Case& c : {Case{720, 450, 645, 528, 450.0 / 528}, Case{1920, 1080, 645, 528, 1.0},
                        Case{645, 528, 645, 528, 1.0}, Case{600, 1000, 645, 528, 600.0 / 645},
                        Case{0, 0, 645, 528, 1.0}, Case{800, 600, 0, 0, 1.0}}) {
    EXPECT_DOUBLE_EQ(fitScaleFactor(c.screenWidth, c.screenHeight, c.width, c.height), c.factor)
        << c.screenWidth << " x " << c.screenHeight;
  }
}
