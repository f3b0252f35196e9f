// The long engine commands (measure moves, match, train solve --engine, train label) stopped by Ctrl-C
// or a kill: the workers end with the command, a stopped run prints what it did and no figures and
// exits 130, the label file a later run goes on from holds whole records only; a worker that dies
// fails the run, in these and in the commands whose workers are this program started again.
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <dirent.h>
#include <string>
#include <vector>

#include "tests/corvo/corvo_fixture.h"

namespace {
const std::string WTHOR = std::string(CORVO_SOURCE_DIR) + "/tests/data/wthor";

// corvo ARGS in the background, in a process group of its own as a terminal's job is, its output in
// out.txt and err.txt.
pid_t startCorvo(const std::vector<std::string>& args) {
  std::string program = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    std::vector<char*> argv = {program.data()};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    std::_Exit(127);
  }
  ::setpgid(pid, pid);
  return pid;
}

std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = ::opendir("/proc");
  if (!proc) return children;
  while (const dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    std::FILE* f = std::fopen(("/proc/" + std::string(e->d_name) + "/stat").c_str(), "r");
    if (!f) continue;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // pid (name) state ppid …: the name may hold anything, so the fields are counted from its end
    const char* end = read ? std::strrchr(line, ')') : nullptr;
    char state = 0;
    int ppid = 0;
    if (end && std::sscanf(end + 1, " %c %d", &state, &ppid) == 2 && ppid == parent && state != 'Z')
      children.push_back(std::atoi(e->d_name));
  }
  ::closedir(proc);
  return children;
}

// The workers once they are all there; empty when the command ended first (or, so that a command
// that never starts them cannot hang the test, after about two minutes, having ended it).
std::vector<pid_t> waitForWorkers(pid_t pid, std::size_t count) {
  for (int tries = 0; tries < 12000; ++tries) {
    std::vector<pid_t> workers = childrenOf(pid);
    if (workers.size() >= count) return workers;
    int status;
    if (::waitpid(pid, &status, WNOHANG) == pid) return {};
    ::usleep(10000);
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return {};
}

int exitStatus(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ended: no such process, or one that ended and waits for its parent to collect it.
bool ended(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return true;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* end = read ? std::strrchr(line, ')') : nullptr;
  char state = 0;
  return end && std::sscanf(end + 1, " %c", &state) == 1 && state == 'Z';
}

class LongCommandStop : public CorvoFolder {
 protected:
  void SetUp() override {
    CorvoFolder::SetUp();
    ASSERT_EQ(runCorvo("train positions '" + WTHOR + "' all.pos").status, 0);
    ASSERT_EQ(runCorvo("train openings '" + WTHOR + "' openings.txt --from-year 1978 --count 20").status, 0);
  }
};

// Two whole records and the first bytes of a third, as a run killed while appending leaves them.
std::string tornLabels() {
  std::string bytes;
  for (std::uint64_t mover : {1ull, 4ull}) {
    const std::uint64_t other = mover << 1;
    bytes.append(reinterpret_cast<const char*>(&mover), 8);
    bytes.append(reinterpret_cast<const char*>(&other), 8);
    bytes.push_back(6);
  }
  return bytes + std::string(9, '\x10');
}

TEST_F(LongCommandStop, AStopEndsTheWorkersKeepsWholeResultsAndFails) {
  struct Case {
    std::vector<std::string> args;
    int workers;
    bool wholeGroup;  // Ctrl-C at a terminal, else a kill of the command alone
    int signal;
    const char* said;
    const char* labels;  // the solved-label file the run appends to, or null
  };
  const Case cases[] = {
      {{"measure", "moves", "all.pos", "--from-year", "1978", "--workers", "2"}, 2, true, SIGINT,
       "corvo measure: interrupted after ", nullptr},
      {{"measure", "moves", "all.pos", "--from-year", "1978", "--workers", "2"}, 2, false, SIGTERM,
       "corvo measure: interrupted after ", nullptr},
      {{"match", "neutral", "neutral", "--openings", "openings.txt", "--workers", "2"}, 2, true, SIGINT,
       "corvo match: interrupted after ", nullptr},
      {{"train", "solve", "all.pos", "solved.lab", "--engine", "neutral", "--threads", "2", "--min-empties", "20",
        "--max-empties", "22"},
       2, true, SIGINT, "corvo train: interrupted; solved.lab holds ", "solved.lab"},
      {{"train", "label", "all.pos", "searched.lab", "--min-empties", "30", "--max-empties", "40", "--threads", "2"},
       2, true, SIGINT, "corvo train: interrupted; searched.lab holds ", "searched.lab"},
  };
  for (const Case& c : cases) {
    const std::string what = c.args[0] + " " + c.args[1] + (c.wholeGroup ? " at Ctrl-C" : " at a kill");
    if (c.labels) write(c.labels, tornLabels());
    const pid_t pid = startCorvo(c.args);
    const std::vector<pid_t> workers = waitForWorkers(pid, static_cast<std::size_t>(c.workers));
    ASSERT_FALSE(workers.empty()) << what << " started no workers: " << read("err.txt");
    ::kill(c.wholeGroup ? -pid : pid, c.signal);
    EXPECT_EQ(exitStatus(pid), 130) << what << ": " << read("err.txt");
    for (pid_t w : workers) EXPECT_TRUE(ended(w)) << what << ": worker " << w << " is still running";
    const std::string err = read("err.txt"), out = read("out.txt");
    const std::size_t said = err.find(c.said);
    if (said == std::string::npos) {
      ADD_FAILURE() << what << " did not say it was interrupted: " << err;
      continue;
    }
    EXPECT_EQ(out.find("average"), std::string::npos) << what << ": " << out;
    EXPECT_EQ(out.find("new exact labels"), std::string::npos) << what << ": " << out;
    EXPECT_EQ(out.find("new search labels"), std::string::npos) << what << ": " << out;
    if (!c.labels) continue;
    // The torn record is gone, the two before it kept, and every label the run reports is whole.
    const std::string labels = read(c.labels);
    const long reported = std::atol(err.c_str() + said + std::strlen(c.said));
    EXPECT_EQ(labels.size(), 34u + 17u * static_cast<std::size_t>(reported)) << err;
    EXPECT_EQ(labels.substr(0, 34), tornLabels().substr(0, 34));
  }
}

// The threads of a process (its /proc task entries), 0 once it is gone.
std::size_t threadsOf(pid_t pid) {
  std::error_code error;
  std::size_t n = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/task", error), end;
       !error && it != end; it.increment(error))
    ++n;
  return n;
}

// corvo solve --threads at Ctrl-C, with the helper threads searching: the command ends by the signal
// as a solve on one thread does.
class SolveStop : public CorvoFolder {};

TEST_F(SolveStop, CtrlCEndsTheThreadedSolve) {
  const std::string problems = std::string(CORVO_SOURCE_DIR) + "/tests/data/problems/fforum-20-39.obf";
  const pid_t pid = startCorvo({"solve", problems, "--threads", "3"});
  bool started = false;
  for (int tries = 0; tries < 12000 && !started; ++tries) {
    started = threadsOf(pid) >= 3;
    if (!started) ::usleep(10000);
  }
  ASSERT_TRUE(started) << "no helper threads: " << read("err.txt");
  ::kill(-pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

// A worker process that dies takes its task with it: the command fails with a line that says so and
// prints no figures of the part that was done as if it were the whole; a file of results that a later
// run goes on from holds whole records only. Both kinds of worker: forked (the engine commands, the
// book's searches) and this program started again (solve, tourney, label).
TEST_F(LongCommandStop, AWorkerThatDiesFailsTheRun) {
  // Tourney openings: 24-byte records of twelve moves; label input: positions a tourney sampled.
  write("outBoards.txt", std::string("f5d6c3d3c4f4f6f3e6e7d7c5f5f6e6f4e3c5c4e7b5e2f3d3"));
  ASSERT_EQ(::mkdir("sampled", 0755), 0);
  ASSERT_EQ(runCorvo("tourney --pairs 4 --level 4 --jobs 1 --seed 9 --sample sampled --output sampled.txt").status, 0);
  write("sampled.cvp", read("sampled/newposE.cvp") + read("sampled/newposME.cvp"));
  const std::string problems = std::string(CORVO_SOURCE_DIR) + "/tests/data/problems/fforum-20-39.obf";
  struct Case {
    std::vector<std::string> args;
    int workers;
    const char* said;
    const char* figures;      // on stdout only when the run is whole
    const char* results;      // the file of results, or null
    std::size_t recordBytes;  // its records' size
  };
  const Case cases[] = {
      {{"measure", "moves", "all.pos", "--from-year", "1978", "--workers", "1"}, 1,
       "corvo measure: a worker process failed", "average loss", nullptr, 0},
      {{"match", "neutral", "neutral", "--openings", "openings.txt", "--workers", "2"}, 2,
       "corvo match: a worker process failed", "points", nullptr, 0},
      {{"train", "solve", "all.pos", "solved.lab", "--engine", "neutral", "--threads", "2", "--min-empties", "20",
        "--max-empties", "22"},
       2, "corvo train: a worker process failed; solved.lab holds what was solved", "new exact labels", "solved.lab", 17},
      {{"train", "label", "all.pos", "searched.lab", "--min-empties", "30", "--max-empties", "40", "--threads", "2"}, 2,
       "corvo train: a worker process failed; searched.lab holds what was searched", "new search labels",
       "searched.lab", 17},
      {{"solve", problems, "--jobs", "2"}, 2, "corvo solve: a worker process failed", "total ", nullptr, 0},
      {{"tourney", "--pairs", "400", "--level", "8", "--jobs", "2", "--output", "pairs.txt"}, 2,
       "corvo tourney: a worker process failed", "Total Pairs", nullptr, 0},
      {{"label", "sampled.cvp", "labelled.cvp", "--jobs", "2", "--exact-from", "22"}, 2,
       "corvo label: a worker process failed", nullptr, "labelled.cvp", 38},
      {{"book", "build", "--wthor", WTHOR, "--work", "work", "--out", "book.cvp", "--depth", "12", "--jobs", "2",
        "--min-games", "3"},
       2, "corvo book: a worker process stopped before its work was done", "records written", nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::string what = c.args[0] + " " + c.args[1];
    const pid_t pid = startCorvo(c.args);
    const std::vector<pid_t> workers = waitForWorkers(pid, static_cast<std::size_t>(c.workers));
    ASSERT_FALSE(workers.empty()) << what << " started no workers: " << read("err.txt");
    ::kill(workers[0], SIGKILL);
    EXPECT_EQ(exitStatus(pid), 2) << what << ": " << read("err.txt");
    for (pid_t w : workers) EXPECT_TRUE(ended(w)) << what << ": worker " << w << " is still running";
    EXPECT_NE(read("err.txt").find(c.said), std::string::npos) << what << ": " << read("err.txt");
    if (c.figures) {
      EXPECT_EQ(read("out.txt").find(c.figures), std::string::npos) << what << ": " << read("out.txt");
    }
    const std::string results = c.results ? read(c.results) : "";
    if (c.results && results != "<missing>") {
      EXPECT_EQ(results.size() % c.recordBytes, 0u) << what;
    }
  }
}
}  // namespace
