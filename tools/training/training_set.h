#pragma once
// Labelled training positions: every position of the WTHOR games, with the best label known for it,
// and the files that keep them between the steps of the recipe.
#include <cstdint>
#include <string>
#include <vector>

#include "files/wthor.h"
#include "tools/training/bit_board.h"

namespace corvo {

// How a label was found; lower kinds are better.
enum LabelKind : std::uint8_t {
  LABEL_SOLVED = 1,       // exact, solved by the label solver
  LABEL_THEORETICAL = 2,  // exact: the game's theoretical score at its theoretical depth
  LABEL_GAME = 3,         // an estimate: the theoretical score before that depth, the final score after
  LABEL_SEARCHED = 4,     // an estimate: a midgame search's score, perhaps mixed with the game's
};

// mover | other | side WHITE/BLACK | label: WHITE's disc difference with empties to the winner |
// kind | empties | year of the game | game number in the whole set
struct TrainingPosition {
  BitBoard board;
  std::uint8_t side;
  std::int8_t label;
  std::uint8_t kind;
  std::uint8_t empties;
  std::uint16_t year;
  std::uint16_t spare;
  std::uint32_t game;
};
static_assert(sizeof(TrainingPosition) == 28 || sizeof(TrainingPosition) == 32);

// Whether the label is the position's exact score (solved, or the theoretical score at its depth).
inline bool hasExactLabel(const TrainingPosition& p) { return p.kind == LABEL_SOLVED || p.kind == LABEL_THEORETICAL; }

// Every position before a move of every game that replays legally to its end. Games that stop early
// are left out (their final score is no result). Returns the number of games used.
int collectWthorPositions(const std::vector<WthorFile>& files, std::vector<TrainingPosition>& out);

// Files of TrainingPosition records behind a small header. Both return false with error set.
bool writeTrainingPositions(const std::string& path, const std::vector<TrainingPosition>& positions,
                            std::string& error);
bool readTrainingPositions(const std::string& path, std::vector<TrainingPosition>& positions, std::string& error);

// A solved position: the exact score for its mover. The solved-label files are plain sequences of
// these 17-byte records, so that a run can append to them and stop at any record.
struct SolvedLabel {
  BitBoard board;
  std::int8_t score;
};
constexpr int SOLVED_LABEL_BYTES = 17;
bool readSolvedLabels(const std::string& path, std::vector<SolvedLabel>& labels, std::string& error);
bool appendSolvedLabels(const std::string& path, const std::vector<SolvedLabel>& labels, std::string& error);

// Replaces the labels of the positions found among solved (by board) with exact ones. Returns how
// many positions were relabelled.
std::size_t applySolvedLabels(const std::vector<SolvedLabel>& solved, std::vector<TrainingPosition>& positions);

// Gives the positions found among searched (by board) whose label is no exact one the share mix of the
// search's score and 1 - mix of their own label, rounded to discs. Returns how many were relabelled.
std::size_t applySearchedLabels(const std::vector<SolvedLabel>& searched, double mix,
                                std::vector<TrainingPosition>& positions);

// The positions file with the labels of every solved-label file applied; false with error set.
bool loadLabelledPositions(const std::string& positionsPath, const std::vector<std::string>& solvedPaths,
                           std::vector<TrainingPosition>& positions, std::string& error);

// Positions of games before year (train = true) or from year on (train = false).
std::vector<TrainingPosition> positionsByYear(const std::vector<TrainingPosition>& all, int year, bool train);

}  // namespace corvo
