// corvo book openings: a failed write keeps the previous output, and repeated lines are summed up.
#include <string>

#include "tests/corvo/corvo_fixture.h"

namespace {
const std::string HEADER = "name\tmoves\tplies\n";
}

using CorvoBookOpenings = CorvoFolder;

// Past a file size limit the old names file stays whole, and the message names it. The list's openings
// are the beginnings of two games, so that the output runs past the limit while a message does not.
TEST_F(CorvoBookOpenings, FailedWriteKeepsTheOldFile) {
  std::string list = HEADER;
  for (const std::string game : {"f5d6c3d3c4f4f6f3e6e7d7c5b6b5c6c7d8", "f5f6e6f4g5e7f7h5e3d3g4g6h4f3d7e8"}) {
    const std::size_t first = list == HEADER ? 1 : 2;  // both games open with f5: name it once
    for (std::size_t plies = first; 2 * plies <= game.size(); ++plies)
      list += "Tiger " + std::to_string(plies) + "\t" + game.substr(0, 2 * plies) + "\t" + std::to_string(plies) + "\n";
  }
  write("list.tsv", list);
  write("openings.txt", std::string("the previous names\n"));
  const CorvoRun run = runCorvo("book openings list.tsv openings.txt", "ulimit -f 1; ");
  EXPECT_TRUE(refusedWith(run, "book openings", {"OUT.txt 'openings.txt'", "cannot write"}));
  EXPECT_EQ(read("openings.txt"), "the previous names\n");
  ASSERT_EQ(runCorvo("book openings list.tsv openings.txt").status, 0);
  EXPECT_NE(read("openings.txt").find("Tiger"), std::string::npos);
}

// A list that repeats one opening many times gets one summary line, not one line per repeat.
TEST_F(CorvoBookOpenings, RepeatsAreSummedUp) {
  std::string list = HEADER + "Tiger\tf5d6c3d3c4\t5\n";
  for (int i = 0; i < 5000; ++i) list += "Again\tf5d6c3d3c4\t5\n";
  write("list.tsv", list);
  const CorvoRun run = runCorvo("book openings list.tsv out.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "corvo book openings: IN.tsv 'list.tsv': left out 5000 lines repeating an earlier opening (the first is line 3)\n");
}
