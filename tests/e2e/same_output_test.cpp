// A repeat run with the cache leaves an output whose bytes would not change
// as it is: the same file, its times untouched. An answer that changes
// replaces it, and a run without the cache replaces it every time.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "background_run.h"
#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

// What tells the file at a path from another and a rewrite from none.
struct Stamp {
  ino_t number = 0;
  long long modified_ns = 0;
  long long changed_ns = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp stamp_of(const Tree& tree, const std::string& relative) {
  struct stat info {};
  EXPECT_EQ(::stat(tree.path(relative).c_str(), &info), 0) << relative;
  return {info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec};
}

std::vector<std::string> arguments(const std::string& format, const std::string& output,
                                   bool cache) {
  std::vector<std::string> all = {"prog dir/*.cbl", "cpy/*.cpy", "--format", format, "-o", output};
  if (cache) all.insert(all.end(), {"--cache", "scans." + format});
  return all;
}

TEST(SameOutput, UnderTheCacheAnUnchangedOutputKeepsItsFileAndItsTimes) {
  for (const std::string format : {"csv", "pairs", "json"}) {
    SCOPED_TRACE(format);
    Tree tree;
    write_answer_tree(tree);
    const std::string output = "answer." + format;
    // The first run with the cache tells that it starts one: the run after
    // it is the repeat run measured.
    tree.run(arguments(format, output, true));
    const RunResult first = tree.run(arguments(format, output, true));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string bytes = tree.read(output);
    const Stamp written = stamp_of(tree, output);

    const RunResult again = tree.run(arguments(format, output, true));
    EXPECT_EQ(again.status, first.status);
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(again.err, first.err);
    EXPECT_EQ(tree.read(output), bytes);
    EXPECT_EQ(stamp_of(tree, output), written);

    // A member changed so that the answer changes: the new bytes, in a new
    // file, as the run without the cache writes them.
    tree.write("cpy/zip.cpy", source({"COPY TAX$."}));
    const RunResult changed = tree.run(arguments(format, output, true));
    const std::string changed_bytes = tree.read(output);
    EXPECT_NE(changed_bytes, bytes);
    EXPECT_NE(stamp_of(tree, output).number, written.number);
    const RunResult plain = tree.run(arguments(format, output, false));
    EXPECT_EQ(changed.status, plain.status);
    EXPECT_EQ(changed_bytes, tree.read(output));
  }
}

TEST(SameOutput, WithoutTheCacheEveryRunReplacesItsOutput) {
  Tree tree;
  write_answer_tree(tree);
  tree.run(arguments("csv", "answer.csv", false));
  const std::string bytes = tree.read("answer.csv");
  const Stamp written = stamp_of(tree, "answer.csv");
  tree.run(arguments("csv", "answer.csv", false));
  EXPECT_EQ(tree.read("answer.csv"), bytes);
  EXPECT_NE(stamp_of(tree, "answer.csv").number, written.number);
}

TEST(SameOutput, AFifoIsWrittenEveryTimeAndNeverRead) {
  if (!testing_own_binary()) GTEST_SKIP() << "runs POSIX FIFOs";
  Tree tree;
  write_answer_tree(tree);
  tree.run(arguments("pairs", "answer.csv", true));
  tree.run(arguments("pairs", "answer.csv", true));
  const std::string bytes = tree.read("answer.csv");
  // Were the FIFO read, the run would take the bytes it is meant to write.
  std::string run = command_under_test();
  for (const std::string& word : arguments("pairs", "f", true)) run += " " + shell_quoted(word);
  for (int time = 0; time < 2; ++time) {
    const RunResult result =
        tree.run_tool("bash -c " +
                      shell_quoted("rm -f f && mkfifo f && { cat f >got & } && " + run +
                                   "; status=$?; wait; exit $status") +
                      " </dev/null");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.read("got"), bytes) << time;
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
