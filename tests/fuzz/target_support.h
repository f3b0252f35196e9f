#pragma once
// What the fuzz targets share: the libFuzzer entry, a check that stops the run with a message, and a
// scratch folder for the readers that take a path.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A property that must hold for every input; a failure prints it and aborts, which the fuzzer reports
// as a finding with the input that caused it.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : fuzzCheckFailed(#condition, __FILE__, __LINE__))
[[noreturn]] void fuzzCheckFailed(const char* condition, const char* file, int line);

// A path in this process's own scratch folder (made on first use, removed at exit).
std::string scratchPath(const char* name);
// data as the whole content of the scratch file name; its path.
std::string writeScratch(const char* name, const std::uint8_t* data, std::size_t size);
std::string readScratch(const std::string& path);
