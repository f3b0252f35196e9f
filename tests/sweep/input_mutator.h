#pragma once
// Mutations of a valid input, as a hostile user would craft them: flipped bits, bytes set to values
// that mean something to the readers, cuts, insertions, repeats, deletions and splices.
#include <random>
#include <string>
#include <vector>

// One to four mutations of seed; tokens are inserted or written over as whole words (format keywords,
// control characters).
std::string mutateInput(const std::string& seed, const std::vector<std::string>& tokens, std::mt19937& rng);
