#pragma once
// Pattern weights per game stage. Every weight is an unsigned byte w standing for w − 128; the edge
// and corner tables count quarter points, the line tables sixteenths. Records 0–3 are loaded (or
// installed by the learning tool), records 4–6 lie between them and are built by interpolateStage.
#include <cstddef>
#include <cstdint>

namespace corvo {

// One stage as stored in files (the decoded archive member, "newcoeff.dat"): byte arrays only, so the
// struct has no padding and its offsets are the file's. The two floats are little-endian float32.
struct WeightsBlock {
  std::uint8_t edgeX[59100];      // edge line + X-square digits × 3^8, 3^9
  std::uint8_t edgeQuiet[59100];  // edge positions 2…7 + second line positions 3…6
  std::uint8_t corner3x3[19684];  // cornerIndex
  std::uint8_t corner2x5[59100];  // five edge squares + 243 × the five beside them
  std::uint8_t line36[6562];      // rows 3, 6 and columns c, f
  std::uint8_t line45[6562];      // rows 4, 5 and columns d, e
  std::uint8_t diag8[6562];       // the two main diagonals
  std::uint8_t diag7[2200];
  std::uint8_t diag6[730];
  std::uint8_t diag5[245];
  std::uint8_t extra85[85];       // carried along, read by no evaluation
  std::uint8_t parityWeight[4];
  std::uint8_t tempoWeight[4];
};
static_assert(sizeof(WeightsBlock) == 219938);
static_assert(offsetof(WeightsBlock, edgeQuiet) == 59100);
static_assert(offsetof(WeightsBlock, corner3x3) == 118200);
static_assert(offsetof(WeightsBlock, corner2x5) == 137884);
static_assert(offsetof(WeightsBlock, line36) == 196984);
static_assert(offsetof(WeightsBlock, diag7) == 216670);
static_assert(offsetof(WeightsBlock, extra85) == 219845);
static_assert(offsetof(WeightsBlock, parityWeight) == 219930);
static_assert(offsetof(WeightsBlock, tempoWeight) == 219934);

constexpr std::size_t WEIGHTS_BLOCK_BYTES = sizeof(WeightsBlock);
constexpr int LOADED_STAGES = 4;
constexpr int STAGE_RECORDS = 7;
constexpr int WEIGHTS_BLOCKS = 8;
// A weights file: the blocks of stages 0…3 back to back.
constexpr std::size_t WEIGHTS_FILE_BYTES = LOADED_STAGES * WEIGHTS_BLOCK_BYTES;
static_assert(WEIGHTS_FILE_BYTES == 879752);
// Room for eight blocks, zero-filled until weights arrive (zero bytes stand for −128 everywhere).
constexpr std::size_t WEIGHTS_BUFFER_BYTES = 1759520;
static_assert(WEIGHTS_BUFFER_BYTES >= WEIGHTS_BLOCKS * WEIGHTS_BLOCK_BYTES);

struct StageWeights {
  std::uint8_t* edgeX;
  std::uint8_t* edgeQuiet;
  std::uint8_t* corner3x3;
  std::uint8_t* corner2x5;
  std::uint8_t* line36;
  std::uint8_t* line45;
  std::uint8_t* diag8;
  std::uint8_t* diag7;
  std::uint8_t* diag6;
  std::uint8_t* diag5;
  std::uint8_t* extra85;
  float parityWeight;
  float tempoWeight;
  // The two floats' points as the evaluation adds them, by 2 × (WHITE to move) + (even disc count):
  // kept in step with the floats by setSideTerms.
  std::int32_t sideTerms[4];
};

// Whether the record for a position with discCount discs holds weights: not on the zero weights the
// engine plays on when the archive could not be read, where a value says nothing of the position.
bool hasStageWeights(int discCount);

// Fills record.sideTerms from its two floats.
void setSideTerms(StageWeights& record);

// The weights buffer: block k holds record k's tables. The records point into it from program start,
// so evaluating before any weights are loaded reads zeros, never a null table. The weights are read
// by every search at once: what they are is filled in before searches start (the archive's loader,
// the tools that load another archive, tests) through weightsToFill and bindStageWeights alone.
extern const std::uint8_t (&weightsBuffer)[WEIGHTS_BUFFER_BYTES];
extern const StageWeights (&stageWeights)[STAGE_RECORDS];
std::uint8_t* weightsToFill();

inline const std::uint8_t* weightsBlockBytes(int k) { return weightsBuffer + k * WEIGHTS_BLOCK_BYTES; }

// The record used for a position with discCount discs: 0–20 → 0, 21–25 → 4, 26–32 → 1, 33–38 → 5,
// 39–45 → 2, 46–51 → 6, 52–64 → 3.
inline constexpr std::uint8_t stageOfDiscs[65] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0–20
    4, 4, 4, 4, 4,                                                   // 21–25
    1, 1, 1, 1, 1, 1, 1,                                             // 26–32
    5, 5, 5, 5, 5, 5,                                                // 33–38
    2, 2, 2, 2, 2, 2, 2,                                             // 39–45
    6, 6, 6, 6, 6, 6,                                                // 46–51
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,                           // 52–64
};

// Points the eleven tables of records 0…6 at their blocks and copies each block's two floats into its
// record (the last step of loading weights). Returns 1.
int bindStageWeights();

// Fills record target from records first and second: each byte the mean rounded down, the floats the
// exact mean (also written back into the target's block). extra85 is left alone.
void interpolateStage(int first, int target, int second);

// Records 4, 5 and 6 from their neighbours: (0, 4, 1), (1, 5, 2), (2, 6, 3). The last step of the engine's
// start-up after loadWeights, and of installing new weights.
void interpolateStages();

// Installs a whole weights file (four blocks, WEIGHTS_FILE_BYTES) in the running engine: copies it into
// blocks 0–3, binds the records and interpolates records 4–6. Returns 1, or 0 (nothing changed) when the
// size is not that of a weights file. Not to be called while a search runs.
int installWeights(const std::uint8_t* data, std::size_t size);

// Little-endian float32 as stored in a block.
float readWeightsFloat(const std::uint8_t* bytes);
void writeWeightsFloat(std::uint8_t* bytes, float value);

}  // namespace corvo
