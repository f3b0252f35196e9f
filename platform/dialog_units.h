#pragma once

namespace corvo {
// Dialog units of the 8-point dialog font: one horizontal unit is 1.5 pixels, one vertical unit
// 1.625 pixels (base units 6 × 13 divided by 4 and 8). Positions and sizes round to the nearest pixel.
constexpr int dialogUnitsToPixelsX(int units) { return (units * 3 + (units >= 0 ? 1 : -1)) / 2; }
constexpr int dialogUnitsToPixelsY(int units) { return (units * 13 + (units >= 0 ? 4 : -4)) / 8; }

}  // namespace corvo
