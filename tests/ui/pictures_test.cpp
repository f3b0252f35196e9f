// The window's pictures exist under their resource names at the sizes the board geometry is built on,
// at every device scale, once the window code has given them to the platform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/headless/headless.h"
#include "platform/pictures.h"
#include "tests/ui/window_fixture.h"
#include "ui/art/picture_art.h"

using namespace corvo;

// Every picture has its fixed logical size, and scaled renders keep the proportions.
TEST(Pictures, SizesAtEveryScale) {
  usePictureArt();
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"boardb", 340, 335}, {"squareb", 32, 32}, {"msquareb", 32, 32}, {"whiteb", 32, 32},
               {"blackb", 32, 32},   {"flip1", 32, 32},   {"flip6", 32, 32},    {"skin", 233, 462},
               {"wcursor", 32, 32},  {"bcursor", 32, 32}, {"CorvoIcon", 64, 64}};
  for (const Case& c : cases) {
    const PictureInfo* info = findPicture(c.name);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->width, c.width) << c.name;
    EXPECT_EQ(info->height, c.height) << c.name;
    for (double scale : {1.0, 1.5, 2.0}) {
      RgbaImage image;
      ASSERT_TRUE(renderPicture(c.name, scale, image));
      EXPECT_EQ(image.width, static_cast<int>(std::lround(c.width * scale))) << c.name << " " << scale;
      EXPECT_EQ(image.height, static_cast<int>(std::lround(c.height * scale))) << c.name << " " << scale;
    }
  }
  EXPECT_EQ(findPicture("flip7"), nullptr);
  RgbaImage none;
  EXPECT_FALSE(renderPicture("nothing", 1, none));
}

namespace {
double meanLuminance(const char* name) {
  RgbaImage image;
  renderPicture(name, 1, image);
  double sum = 0;
  for (Rgba p : image.pixels) sum += 0.299 * redOf(p) + 0.587 * greenOf(p) + 0.114 * blueOf(p);
  return sum / static_cast<double>(image.pixels.size());
}
}  // namespace

// The flip frames turn the white disc into the black one in order: each frame darker than the one before.
TEST(Pictures, FlipFramesRunFromWhiteToBlack) {
  usePictureArt();
  const char* frames[] = {"whiteb", "flip1", "flip2", "flip3", "flip4", "flip5", "flip6", "blackb"};
  for (int i = 0; i + 1 < 8; ++i) {
    EXPECT_GT(meanLuminance(frames[i]), meanLuminance(frames[i + 1])) << frames[i] << " vs " << frames[i + 1];
  }
}

// Cells are opaque and show the disc in their middle; cursors are discs on a transparent ground with the
// hot spot on the disc; the board is opaque; the mark differs from the plain square only near its middle.
TEST(Pictures, CellsCursorsAndMarks) {
  usePictureArt();
  RgbaImage white, black, square, marked, cursor, board;
  ASSERT_TRUE(renderPicture("whiteb", 1, white));
  ASSERT_TRUE(renderPicture("blackb", 1, black));
  ASSERT_TRUE(renderPicture("squareb", 1, square));
  ASSERT_TRUE(renderPicture("msquareb", 1, marked));
  ASSERT_TRUE(renderPicture("bcursor", 1, cursor));
  ASSERT_TRUE(renderPicture("boardb", 1, board));
  for (const RgbaImage* cell : {&white, &black, &square, &marked, &board}) {
    for (Rgba p : cell->pixels) ASSERT_EQ(alphaOf(p), 255);
  }
  EXPECT_GT(redOf(white.at(16, 16)), 200);
  EXPECT_LT(redOf(black.at(16, 16)), 80);
  int differing = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (square.at(x, y) != marked.at(x, y)) {
        ++differing;
        EXPECT_LT(std::abs(x - 16) + std::abs(y - 16), 16) << x << "," << y;
      }
    }
  }
  EXPECT_GT(differing, 20);
  const PictureInfo* info = findPicture("bcursor");
  EXPECT_EQ(alphaOf(cursor.at(0, 0)), 0);
  EXPECT_EQ(alphaOf(cursor.at(info->hotX, info->hotY)), 255);
}

// The window's start-up hands its pictures to the platform before the window opens: a start from no
// pictures at all draws the board frame and the panel's skin.
class PicturesAtStartUp : public ui_test::WindowTest {
 protected:
  void SetUp() override {
    setPicturePainter(nullptr);
    ui_test::WindowTest::SetUp();
  }
};

TEST_F(PicturesAtStartUp, WindowRegistersItsPictures) {
  tick();
  EXPECT_NE(findPicture("CorvoIcon"), nullptr);
  EXPECT_EQ(headlessBitmapAt(main(), 22, 13), "boardb");
  EXPECT_EQ(headlessBitmapAt(panelDialog(), 0, 0), "skin");
}
