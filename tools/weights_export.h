#pragma once
// The learned float weights as the byte weights of the last stage, written as a weights file and
// installed in the running engine.
#include <cstdint>
#include <vector>

namespace corvo {

constexpr const char* EXPORTED_WEIGHTS_FILE = "newcoeff.dat";

// w × scale + 128.5 truncated and held to 0…255 (scale 16 for the line tables, 4 for edges and
// corners); a NaN counts as 0.
std::uint8_t weightByte(float weight, int scale);

// The engine's four loaded stage blocks with stage record 3 replaced by the learning tables (extra85
// and the bytes past the learned entries kept): a weights file image.
std::vector<std::uint8_t> exportedWeightsImage();

// Writes the image to path (through a temporary file renamed over it) and installs it in the engine,
// which then plays with it. False when the file could not be written (the engine has the weights
// all the same). Not while a search runs.
bool exportWeights(const char* path);

}  // namespace corvo
