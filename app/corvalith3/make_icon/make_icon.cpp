// Writes the program's icon as a PNG of the given pixel size, for the desktop's icon theme.
#include <cstdio>
#include <cstdlib>

#include "platform/pictures.h"
#include "platform/raster.h"
#include "ui/art/picture_art.h"

namespace corvo {

}  // namespace corvo

using namespace corvo;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SIZE OUT.png\n");
    return 2;
  }
  usePictureArt();
  int size = std::atoi(argv[1]);
  const PictureInfo* icon = findPicture("CorvoIcon");
  if (!icon || size < 16 || size > 1024) {
    std::fprintf(stderr, "make_icon: bad size %s\n", argv[1]);
    return 2;
  }
  RgbaImage image;
  if (!renderPicture("CorvoIcon", static_cast<double>(size) / icon->width, image) || !writePng(image, argv[2])) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
