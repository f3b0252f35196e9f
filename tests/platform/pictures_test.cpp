// The platform draws the pictures its painter gives it, records each drawn picture at its place, and
// knows none without a painter.
#include <gtest/gtest.h>

#include "platform/drawing.h"
#include "platform/headless/headless.h"
#include "platform/pictures.h"
#include "tests/platform/test_pictures.h"

using namespace corvo;

namespace {
std::intptr_t plainProc(Window w, int m, std::intptr_t a, std::intptr_t b) { return defaultWindowProc(w, m, a, b); }
}  // namespace

// Drawing a cell records its picture there; a fill over it forgets it; a frame is seen until redrawn.
TEST(Pictures, DrawingRecordsWhatShows) {
  platform_test::useFlatPictures();
  useHeadlessWindowSystem();
  MainWindowSpec spec{"CorvoClass", "t", 639, 472, plainProc, nullptr, 0, nullptr};
  Window main = createMainWindow(spec);
  DrawContext* dc = beginDrawing(main);
  ASSERT_NE(dc, nullptr);
  fillRect(dc, 0, 0, 639, 472, rgb(0x44, 0x44, 0x44));
  EXPECT_TRUE(drawBitmap(dc, "boardb", 22, 13));
  EXPECT_TRUE(drawBitmap(dc, "whiteb", 64, 54));
  EXPECT_FALSE(drawBitmap(dc, "nothing", 96, 54));
  frameRect(dc, 96, 54, 128, 86, rgb(255, 255, 255));
  endDrawing(dc);
  EXPECT_EQ(headlessBitmapAt(main, 22, 13), "boardb");
  EXPECT_EQ(headlessBitmapAt(main, 64, 54), "whiteb");
  EXPECT_TRUE(headlessFrameAt(main, 96, 54));
  EXPECT_EQ(headlessPixel(main, 96, 54), rgb(255, 255, 255));
  EXPECT_EQ(headlessPixel(main, 5, 5), rgb(0x44, 0x44, 0x44));
  dc = beginDrawing(main);
  drawBitmap(dc, "squareb", 96, 54);
  fillRect(dc, 60, 50, 70, 60, rgb(0, 0, 0));
  endDrawing(dc);
  EXPECT_FALSE(headlessFrameAt(main, 96, 54));
  EXPECT_EQ(headlessBitmapAt(main, 96, 54), "squareb");
  EXPECT_EQ(headlessBitmapAt(main, 64, 54), "");
  EXPECT_EQ(headlessBitmapAt(main, 22, 13), "boardb");
}


// Without a painter no picture is known and nothing is drawn; a painter's pictures come at its sizes,
// in its pixels, and a new painter replaces the renders kept of the old one.
TEST(Pictures, OnlyThePaintersPictures) {
  setPicturePainter(nullptr);
  int count = -1;
  pictureTable(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(findPicture("whiteb"), nullptr);
  EXPECT_EQ(cachedPicture("whiteb", 1), nullptr);
  RgbaImage image;
  EXPECT_FALSE(renderPicture("whiteb", 1, image));

  platform_test::useFlatPictures();
  ASSERT_NE(findPicture("bcursor"), nullptr);
  EXPECT_EQ(findPicture("bcursor")->hotX, 16);
  const RgbaImage* cell = cachedPicture("whiteb", 1.5);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->width, 48);
  EXPECT_EQ(cell->at(10, 10), rgb(255, 255, 255));

  static const PictureInfo OTHER[] = {{"whiteb", 32, 32, 0, 0}};
  static const PicturePainter RED{OTHER, 1, [](const char*, double, RgbaImage& out) {
                                    for (Rgba& p : out.pixels) p = rgb(255, 0, 0);
                                  }};
  setPicturePainter(&RED);
  ASSERT_NE(cachedPicture("whiteb", 1.5), nullptr);
  EXPECT_EQ(cachedPicture("whiteb", 1.5)->at(10, 10), rgb(255, 0, 0));
  EXPECT_EQ(findPicture("blackb"), nullptr);
  platform_test::useFlatPictures();
}
