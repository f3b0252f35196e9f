#pragma once

namespace corvo {
// The engine's start-up: line tables, hash keys and square tables, the opening book "bookn3.cvp", the
// weights archive "Pattern.cvw" and the interpolated stages, all read from the working directory.
// Runs once per process; later calls return at once (the tables are read-only from then on).
void engineInit();

}  // namespace corvo
