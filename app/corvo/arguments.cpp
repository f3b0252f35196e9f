/*
 * Turns argv into ArgumentValue entries under the control of a command's table of specs.
 * readArguments walks argv once, finds the spec for each argument through findOption or
 * nextPositional, and lets readValue parse the text by its kind. The given flag is the state they
 * share: it exposes an option given twice, moves positional arguments on to the next free entry,
 * and shows at the end which required ones are missing. Commands with several actions enter
 * through runAction, which passes argv on shifted by one so that the action can read its own
 * table.
 */
#include "app/corvo/arguments.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/command.h"
#include "app/corvo/printable_text.h"
#include "game/level_table.h"
#include "game/position_text.h"
#include "platform/worker_pool.h"

namespace corvo {

namespace {
bool isOptionName(const char* name) { return name[0] == '-' && name[1] == '-'; }

std::string quoted(const char* text) { return std::string("'") + text + "'"; }

// The usage line of a table: "[--level N] [--wld] FILE [DEPTH]".
std::string usageOf(const ArgumentSpec* specs, int count) {
  std::string usage;
  for (int i = 0; i < count; ++i) {
    const ArgumentSpec& s = specs[i];
    if (!std::strcmp(s.name, WORKER_OPTION.name)) continue;  // never typed
    std::string part = s.name;
    // The kind is tested first because a flag's valueName may be null, as in JSON_OPTION, and
    // adding a null pointer to a string is undefined.
    if (isOptionName(s.name) && s.kind != ARGUMENT_FLAG) part += std::string(" ") + s.valueName;
    if (!s.required) part = "[" + part + "]";
    if (s.repeated) part += "...";
    if (!usage.empty()) usage += ' ';
    usage += part;
  }
  return usage;
}

std::string withUsage(const char* problem, const ArgumentSpec* specs, int count) {
  const std::string usage = usageOf(specs, count);
  // The usage is empty when the table has no entry a user can type, as with a count of 0, where
  // specs may be null because the loop never reads it.
  return usage.empty() ? std::string(problem) + " (it takes none)" : std::string(problem) + " (it takes " + usage + ")";
}

// Only a whole name matches: there are no abbreviations, and "--level=8" is an unknown option
// because the value must be the next argument.
int findOption(const ArgumentSpec* specs, int count, const char* text) {
  for (int i = 0; i < count; ++i)
    if (isOptionName(specs[i].name) && !std::strcmp(specs[i].name, text)) return i;
  return -1;
}

// Relies on readValue setting given: once FILE is filled, the next call passes over it and returns
// the place-holder after it.
int nextPositional(const ArgumentSpec* specs, int count, const ArgumentValue* values) {
  for (int i = 0; i < count; ++i)
    if (!isOptionName(specs[i].name) && !values[i].given) return i;
  return -1;
}

// Reads text as the value of spec; false (with the message printed) when it is not one.
bool readValue(const char* command, const ArgumentSpec& spec, const char* text, ArgumentValue& value) {
  // Keeps the pointer, not a copy, so text and texts are good only as long as the caller's argv.
  value.text = text;
  const std::string argument = std::string(spec.name) + " " + quoted(text);
  switch (spec.kind) {
    case ARGUMENT_NUMBER:
      // accepts runs only on a number already parsed and in bounds. "--level 5" passes the bounds
      // 1 to 18 and is then refused by isLevel.
      if (!parseWholeNumber(text, spec.low, spec.high, value.number) ||
          (spec.accepts && !spec.accepts(value.number))) {
        argumentError(command, argument.c_str(), (std::string("not ") + spec.expects).c_str());
        return false;
      }
      break;
    case ARGUMENT_REAL:
      if (!parseRealNumber(text, value.real) || value.real < static_cast<double>(spec.low) ||
          value.real > static_cast<double>(spec.high)) {
        argumentError(command, argument.c_str(), (std::string("not ") + spec.expects).c_str());
        return false;
      }
      break;
    case ARGUMENT_POSITION:
      if (!parsePositionText(text, value.board)) {
        argumentError(command, argument.c_str(), (std::string("not ") + spec.expects).c_str());
        return false;
      }
      break;
    case ARGUMENT_TEXT:
      if (!*text) {
        argumentError(command, spec.name, (std::string("empty; it takes ") + spec.expects).c_str());
        return false;
      }
      break;
    case ARGUMENT_FLAG:
      break;
  }
  // Reached only by a value that passed its check, so a refused one never counts as given.
  value.given = true;
  value.texts.push_back(text);
  return true;
}

std::string listOf(const char* const* names, int count) {
  std::string list;
  // Three names give "a, b or c" and two give "a or b"; testing i == 0 first keeps a single name
  // from getting " or " in front.
  for (int i = 0; i < count; ++i) list += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + names[i];
  return list;
}
}  // namespace

// The bound is tested before the cast because a large long could be narrowed to a valid level:
// 4294967304 would typically become 8.
bool isLevel(long level) { return level <= 255 && levelSettingForLevel(static_cast<int>(level)) != nullptr; }
bool isFixedLevel(long level) { return isLevel(level) && level != TIME_DEPENDENT_LEVEL; }

int workerCount(const ArgumentValue& jobs, int fallback) {
  if (!jobs.given) return fallback;
  return jobs.number > 0 ? static_cast<int>(jobs.number) : availableCores();
}

bool parseWholeNumber(const char* text, long low, long high, long& out) {
  if (!text || !*text) return false;
  long v = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    // Tests before multiplying, since signed overflow is undefined. With a 64-bit long and v =
    // 922337203685477580, a next digit 7 just fits and 8 is refused.
    if (v > (LONG_MAX - (*c - '0')) / 10) return false;
    v = v * 10 + (*c - '0');
  }
  if (v < low || v > high) return false;
  out = v;
  return true;
}

bool parseRealNumber(const char* text, double& out) {
  if (!text || !*text) return false;
  // strtod alone would also take leading blanks, "inf", "nan" and hex, so the characters are
  // filtered first.
  for (const char* c = text; *c; ++c)
    if (!std::strchr("0123456789.eE+-", *c)) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // *end catches text that strtod read only in part, such as "1e" or "1-2"; isfinite catches
  // overflow, such as "1e999".
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Only argument goes through printableText; problem is printed as it stands, so text typed by the
// user belongs in argument.
int argumentError(const char* command, const char* argument, const char* problem) {
  if (argument && *argument)
    std::fprintf(stderr, "corvo %s: %s: %s\n", command, printableText(argument).c_str(), problem);
  else
    std::fprintf(stderr, "corvo %s: %s\n", command, problem);
  return EXIT_BAD_INPUT;
}

int readAction(const char* command, const char* const* names, int count, int argc, char** argv) {
  const std::string problem = "; it is " + listOf(names, count);
  // The comma operator prints the message, then drops its exit code and returns -1, because any
  // value from 0 up would be taken for an action's index.
  if (argc < 2) return argumentError(command, "ACTION", ("missing" + problem).c_str()), -1;
  for (int i = 0; i < count; ++i)
    if (!std::strcmp(argv[1], names[i])) return i;
  argumentError(command, ("ACTION " + quoted(argv[1])).c_str(), ("unknown" + problem).c_str());
  return -1;
}

int runAction(const char* command, const CommandAction* actions, int count, int argc, char** argv) {
  std::vector<const char*> names;
  for (int i = 0; i < count; ++i) names.push_back(actions[i].name);
  const int action = readAction(command, names.data(), count, argc, argv);
  // The shift makes the action's name argv[0], which readArguments skips by starting at 1.
  return action < 0 ? EXIT_BAD_INPUT : actions[action].run(argc - 1, argv + 1);
}

bool readArguments(const char* command, const ArgumentSpec* specs, int count, int argc, char** argv,
                   ArgumentValue* values) {
  for (int i = 0; i < count; ++i) values[i] = ArgumentValue{};
  bool optionsEnded = false;
  for (int a = 1; a < argc; ++a) {
    const char* text = argv[a];
    if (!optionsEnded && !std::strcmp(text, "--")) {
      optionsEnded = true;
      continue;
    }
    // "-1" is a bad number for a positional argument, not an option
    const bool option = text[0] == '-' && text[1] != '\0' && (text[1] < '0' || text[1] > '9');
    // A lone "-" is positional, while "-x" counts as an option and is refused, since findOption
    // matches only names with two dashes.
    if (!optionsEnded && option) {
      const int s = findOption(specs, count, text);
      if (s < 0) {
        argumentError(command, quoted(text).c_str(), withUsage("unknown option", specs, count).c_str());
        return false;
      }
      if (values[s].given && !specs[s].repeated) {
        argumentError(command, text, "given twice");
        return false;
      }
      if (specs[s].kind == ARGUMENT_FLAG) {
        values[s].given = true;
        continue;
      }
      if (a + 1 >= argc) {
        argumentError(command, text, (std::string("missing value; it takes ") + specs[s].expects).c_str());
        return false;
      }
      // ++a uses up the value before the loop can look at it, so even "--" in this place is a
      // value and does not end the options.
      if (!readValue(command, specs[s], argv[++a], values[s])) return false;
      continue;
    }
    const int s = nextPositional(specs, count, values);
    if (s < 0) {
      argumentError(command, quoted(text).c_str(), withUsage("unexpected argument", specs, count).c_str());
      return false;
    }
    if (!readValue(command, specs[s], text, values[s])) return false;
  }
  for (int i = 0; i < count; ++i) {
    if (specs[i].required && !values[i].given) {
      argumentError(command, specs[i].name, (std::string("missing; it takes ") + specs[i].expects).c_str());
      return false;
    }
  }
  return true;
}

std::FILE* openArgumentFile(const char* command, const char* argument, const char* path, const char* mode) {
  const std::string named = std::string(argument) + " " + quoted(path);
  struct stat info;
  // On Linux fopen can open a directory for reading and fail only at the first read, hence the
  // test. A failed stat is no error here: fopen decides, as a mode that writes may create the
  // file. The caller closes the file returned.
  if (::stat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
    argumentError(command, named.c_str(), "is a directory, not a file");
    return nullptr;
  }
  std::FILE* file = std::fopen(path, mode);
  if (!file) argumentError(command, named.c_str(), (std::string("cannot open it: ") + std::strerror(errno)).c_str());
  return file;
}

}  // namespace corvo
