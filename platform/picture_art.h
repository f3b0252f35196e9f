#pragma once
// The drawings behind the picture names, painted into a raster already sized for the scale.
#include "platform/raster.h"

void paintPicture(const char* name, double scale, RgbaImage& out);
