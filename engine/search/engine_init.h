#pragma once

namespace corvo {
// The engine's start-up: line tables, hash keys and square tables, the weights archive "Pattern.cvw"
// (read from the working directory) and the interpolated stages. The opening book is its owner's to
// load (OpeningBook::load).
// Runs once per process; later calls return at once (the tables are read-only from then on).
void engineInit();

}  // namespace corvo
