#pragma once

namespace corvo {
// corvo book build and corvo book check: the opening book made from tournament games and valued by
// the engine, and its check against deeper searches. argv[0] is "build" or "check".
int runBookBuild(int argc, char** argv);
int runBookCheck(int argc, char** argv);

}  // namespace corvo
