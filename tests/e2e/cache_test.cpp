// The scan cache end to end: random edits of a tree between runs, each run
// with the cache giving exactly the bytes of the same run without it, in
// every format and with one thread or several, runs the cache remembers
// among them; a cache cut short, damaged or kept under other options passed
// over with one note.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

namespace fs = std::filesystem;

// Names run from M00 to M15. The trees below give files to only some of them, so a COPY may name a
// member that has none.
constexpr int kMembers = 16;

// Pads to two digits: 7 gives "M07" and 12 gives "M12".
std::string member_name(int i) {
  return "M" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

// A program or member of `lines` lines, one in three a COPY (in capitals,
// or in other case, or an SQL INCLUDE) of a random member.
std::string random_source(std::mt19937& random, int lines, bool program) {
  std::vector<std::string_view> views;
  std::vector<std::string> text;
  // The opening line comes on top of `lines`. A member with `lines` 0 comes back as an empty
  // string, which makes an empty file.
  if (program) text.push_back("DATA DIVISION.");
  for (int i = 0; i < lines; ++i) {
    // Drawn before the switch, even when the line turns out to be a MOVE, so each line takes
    // exactly two numbers from the generator.
    const std::string name = member_name(static_cast<int>(random() % kMembers));
    // Of the six outcomes 0 and 1 give COPY, 2 gives copy with the member's name still in
    // capitals, 3 the SQL INCLUDE, and 4 and 5 a line that names no member.
    switch (random() % 6) {
      case 0:
      case 1:
        text.push_back("COPY " + name + ".");
        break;
      case 2:
        text.push_back("copy " + name + ".");
        break;
      case 3:
        text.push_back("EXEC SQL INCLUDE " + name + " END-EXEC.");
        break;
      default:
        text.push_back("MOVE A TO B.");
    }
  }
  std::string out;
  for (const std::string& one : text) out += line(one) + "\n";
  return out;
}

// Runs the tool over one tree, with a cache of its own for each setting. It holds only a
// reference, so the tree must outlive it. Its methods are const but do change the disk: run()
// replaces out/answer and may write a cache.
class CacheRun {
 public:
  explicit CacheRun(const Tree& tree) : tree_(tree) {}

  // Every file of the tree, programs and members.
  std::vector<std::string> files() const {
    // Listed anew on each call, so that files added, renamed or deleted by an earlier step are
    // taken into account. The directory stays in front of the name, and callers tell a program
    // from a member by it.
    std::vector<std::string> all;
    for (const char* dir : {"src", "cpy"}) {
      for (const std::string& name : tree_.list(dir)) all.push_back(std::string(dir) + "/" + name);
    }
    return all;
  }

  // The run of `format` with `options`, without a cache or with the one
  // kept for these settings; the answer read from its file.
  RunResult run(const std::vector<std::string>& options, const std::string& format,
                const std::string& jobs, bool with_cache, std::string* answer) const {
    std::vector<std::string> arguments = {"src/*.cbl", "cpy/*.cpy", "--format", format,
                                          "-j",        jobs,        "-o",       "out/answer"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (with_cache) {
      // Format, jobs and options all go into the name, as in "caches/csv3--any-case--no-limits",
      // so no run meets a cache kept under other options. The directory caches must exist
      // beforehand.
      std::string name = "caches/" + format + jobs;
      for (const std::string& option : options) name += option;
      arguments.push_back("--cache");
      arguments.push_back(name);
    }
    // Runs with and without the cache share this one output. Without the removal, a run that wrote
    // nothing would be credited with the answer of the run before it. A missing file is no error
    // for fs::remove.
    fs::remove(tree_.path("out/answer"));
    RunResult result = tree_.run(arguments);
    *answer = tree_.read("out/answer");
    return result;
  }

 private:
  const Tree& tree_;
};

const std::vector<std::string> kFormats = {"csv", "pairs", "make", "html", "json", "dot"};
const std::vector<std::string> kJobs = {"1", "3"};
// The empty set is a run with no option added. The edits move through the sets in turn, so the
// caches of the sets not in use grow several edits old before they are read again.
const std::vector<std::vector<std::string>> kOptionSets = {
    {}, {"--modern"}, {"--any-case", "--no-limits"}};

TEST(Cache, RandomEditsBetweenRunsGiveTheBytesOfTheRunWithoutIt) {
  // The seed is fixed, and mt19937 gives the same numbers for it with every standard library.
  // Ranges are cut with % because the results of the library's distributions are not fixed that
  // way.
  std::mt19937 random(20270104);
  Tree tree;
  tree.make_directory("out");
  tree.make_directory("caches");
  for (int i = 0; i < 10; ++i) {
    tree.write("src/P" + std::to_string(i) + ".cbl",
               random_source(random, 5 + static_cast<int>(random() % 30), true));
  }
  // The step is 1 or 2, so M00 has a file but, for example, M01 is left out when the first step is
  // 2. At least eight members get one.
  for (int i = 0; i < kMembers; i += 1 + static_cast<int>(random() % 2)) {
    tree.write("cpy/" + member_name(i) + ".cpy",
               random_source(random, static_cast<int>(random() % 4), false));
  }
  CacheRun runs(tree);
  // Each cache written once before the edits begin.
  for (const auto& options : kOptionSets) {
    // Standard error is compared below, and a run that finds no cache says so there. These 36 runs
    // (3 option sets, 6 formats, 2 job counts) get that note out of the way; their answers are not
    // looked at.
    for (const std::string& format : kFormats) {
      for (const std::string& jobs : kJobs) {
        std::string answer;
        runs.run(options, format, jobs, true, &answer);
      }
    }
  }
  int added = 0;
  std::size_t option_set = 0;
  for (int step = 0; step < 16; ++step) {
    // Edits pile up: each step starts from the tree the last one left.
    const std::vector<std::string> all = runs.files();
    const std::string file = all[random() % all.size()];
    const std::string path = tree.path(file);
    const std::string content = tree.read(file);
    std::string edit;
    // Outcomes 0 to 9 edit the chosen file, and 10 leaves the files alone and changes the options.
    switch (random() % 11) {
      case 0:
        edit = "changed";
        tree.write(file, random_source(random, 1 + static_cast<int>(random() % 20),
                                       file.starts_with("src")));
        break;
      case 1:
        edit = "grown";
        // After an earlier "shrunk" the file may end in the middle of a line, and the added text
        // then continues that line.
        tree.write(file, content + line("COPY M03.") + "\n");
        break;
      case 2:
        edit = "shrunk";
        // The cut goes by bytes, not lines: 101 bytes become 50, wherever that falls.
        tree.write(file, content.substr(0, content.size() / 2));
        break;
      case 3: {
        // The same size, in the same second, even at the same time: only
        // the change time tells.
        edit = "changed in place, its time put back";
        // Taken before the write, which would move it.
        const auto old_time = fs::last_write_time(path);
        std::string same = content;
        for (std::size_t at = same.find("M0"); at != std::string::npos;
             at = same.find("M0", at + 1)) {
          same[at + 2] = static_cast<char>('0' + random() % 10);
        }
        tree.write(file, same);
        fs::last_write_time(path, old_time);
        break;
      }
      case 4:
        edit = "touched back";
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24));
        break;
      case 5:
        edit = "added";
        // Directory and suffix are drawn apart, so src/N3.cpy can arise, which neither pattern
        // given to the tool matches. A name such as cpy/M12.cpy may replace a member already
        // there.
        tree.write((random() % 2 == 0 ? "src/N" : "cpy/M1") + std::to_string(added++) +
                       (random() % 2 == 0 ? ".cbl" : ".cpy"),
                   random_source(random, 6, true));
        break;
      case 6:
        edit = "deleted";
        fs::remove(path);
        break;
      case 7: {
        edit = "renamed";
        // A program gets a name not used before. A member may land on the name of another, which
        // fs::rename replaces, or on its own, which changes nothing.
        const std::string to =
            file.starts_with("src")
                ? "src/R" + std::to_string(added++) + ".cbl"
                : "cpy/" + member_name(static_cast<int>(random() % kMembers)) + ".cpy";
        fs::rename(path, tree.path(to));
        break;
      }
      case 8: {
        edit = "replaced by a link";
        const std::string target = all[random() % all.size()];
        // A file linked to itself could not be opened, so this step then leaves the tree as it is,
        // though its label still speaks of a link.
        if (target == file) break;
        fs::remove(path);
        fs::create_symlink(tree.path(target), path);
        break;
      }
      case 9:
        edit = "made unreadable";
        // Neither size nor modification time changes here, yet the run with the cache must report
        // just what the run without it does.
        fs::permissions(path, fs::perms::none);
        break;
      default:
        edit = "options changed";
        // Goes 0, 1, 2 and back to 0.
        option_set = (option_set + 1) % kOptionSets.size();
        break;
    }
    for (const std::string& format : kFormats) {
      for (const std::string& jobs : kJobs) {
        const auto& options = kOptionSets[option_set];
        std::string plain_answer;
        std::string cached_answer;
        const RunResult plain = runs.run(options, format, jobs, false, &plain_answer);
        const RunResult cached = runs.run(options, format, jobs, true, &cached_answer);
        const std::string what = "step " + std::to_string(step) + ": " + file + " " + edit +
                                 ", --format " + format + " -j " + jobs;
        EXPECT_EQ(cached.status, plain.status) << what;
        EXPECT_EQ(cached.raw_out, plain.raw_out) << what;
        // This also demands that the cache be accepted at every step: a note that it was passed
        // over would appear in only one of the two runs.
        EXPECT_EQ(cached.err, plain.err) << what;
        EXPECT_EQ(cached_answer, plain_answer) << what;
      }
    }
    // Put back only after all runs of the step, because a later step may choose this file and read
    // its content.
    if (edit == "made unreadable")
      fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
  }
}

TEST(Cache, ACacheCutShortDamagedOrOfOtherOptionsIsPassedOverWithOneNote) {
  Tree tree;
  tree.write("src/P.cbl", source({"DATA DIVISION.", "COPY A.", "copy b."}));
  tree.write("cpy/A.cpy", source({"COPY B."}));
  tree.write("cpy/B.cpy", "");
  const std::vector<std::string> plain = {"src/*.cbl", "cpy/*.cpy", "-o", "m.csv"};
  std::vector<std::string> cached = plain;
  cached.insert(cached.end(), {"--cache", "c"});
  // Its messages and matrix are the yardstick below: a cache may add one note in front of these
  // messages and change nothing else.
  const RunResult without = tree.run(plain);
  const std::string matrix = tree.read("m.csv");
  const std::string anew = "; every file is read and the cache written anew\n";

  RunResult first = tree.run(cached);
  EXPECT_EQ(first.err, "mbrgrid: the cache c does not exist" + anew + without.err);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(tree.read("m.csv"), matrix);
  const std::string whole = tree.read("c");
  // The cases below cut this string by its size, and size() - 1 of an empty one would wrap round.
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(tree.run(cached).err, without.err);

  // One byte short, half, too short to be recognised, and one byte changed in the middle, where
  // the size stays right and only the content can tell.
  const struct {
    std::string bytes;
    std::string why;
  } cases[] = {
      {whole.substr(0, whole.size() - 1), "is damaged"},
      {whole.substr(0, whole.size() / 2), "is damaged"},
      {whole.substr(0, 3), "is not a scan cache of this tool"},
      {std::string(whole).replace(whole.size() / 2, 1, "\x7f"), "is damaged"},
  };
  for (const auto& c : cases) {
    tree.write("c", c.bytes);
    const RunResult run = tree.run(cached);
    EXPECT_EQ(run.err, "mbrgrid: the cache c " + c.why + anew + without.err) << c.why;
    EXPECT_EQ(run.out, without.out);
    EXPECT_EQ(tree.read("m.csv"), matrix);
    // A second run without a note shows that the first replaced the bad cache with a good one.
    EXPECT_EQ(tree.run(cached).err, without.err) << "written anew after: " << c.why;
  }
  // The loop's last run left a good cache, so the added option is the only thing to object to.
  cached.push_back("--any-case");
  const RunResult other = tree.run(cached);
  // Only the first line is compared, since the option may change the messages after it. With no
  // newline at all, npos + 1 is 0 and the empty string fails the comparison.
  EXPECT_EQ(other.err.substr(0, other.err.find('\n') + 1),
            "mbrgrid: the cache c was kept under other options" + anew);
}

// Two trees made and edited alike, one run with the cache and one without:
// the first keeps its outputs from run to run, so that its cache remembers
// runs and shows them again. Each setting runs three times after each edit,
// a pause between, so that an output's stamp comes to be older than its
// cache by the clock's resolution, as a remembered run's must be.
TEST(Cache, RememberedRunsGiveTheBytesOfTheRunWithoutIt) {
  std::mt19937 random(20270105);
  Tree cached;
  Tree plain;
  // Random text has to be drawn before the call and captured. Drawn inside `change`, which runs
  // once for each tree, it would differ between the two.
  const auto both = [&](const auto& change) {
    change(cached);
    change(plain);
  };
  both([](const Tree& tree) {
    tree.make_directory("out");
    tree.make_directory("caches");
  });
  for (int i = 0; i < 8; ++i) {
    const std::string text = random_source(random, 5 + static_cast<int>(random() % 20), true);
    both([&](const Tree& tree) { tree.write("src/P" + std::to_string(i) + ".cbl", text); });
  }
  for (int i = 0; i < kMembers; i += 1 + static_cast<int>(random() % 2)) {
    const std::string text = random_source(random, static_cast<int>(random() % 4), false);
    both([&](const Tree& tree) { tree.write("cpy/" + member_name(i) + ".cpy", text); });
  }
  // An output of "-" leaves no file to compare; the answer is then checked through the run's raw
  // output.
  struct Setting {
    std::string format;
    std::string jobs;
    std::string output;
  };
  const std::vector<Setting> settings = {{"csv", "1", "out/csv1"},    {"csv", "3", "-"},
                                         {"pairs", "3", "out/pairs"}, {"json", "1", "out/json"},
                                         {"html", "3", "out/html"},   {"dot", "1", "-"}};
  const auto arguments = [](const Setting& setting, bool with_cache) {
    std::vector<std::string> words = {"src/*.cbl",  "cpy/*.cpy",    "--modern",
                                      "--format",   setting.format, "-j",
                                      setting.jobs, "-o",           setting.output};
    if (with_cache) {
      // The output's first character ends the name, giving "caches/csv1o" for out/csv1 and
      // "caches/csv3-" for "-".
      words.insert(words.end(),
                   {"--cache", "caches/" + setting.format + setting.jobs + setting.output[0]});
    }
    return words;
  };
  const auto run_setting = [&](const Setting& setting, const std::string& what) {
    const RunResult with = cached.run(arguments(setting, true));
    const RunResult without = plain.run(arguments(setting, false));
    const std::string where = what + ", --format " + setting.format + " -j " + setting.jobs;
    EXPECT_EQ(with.status, without.status) << where;
    EXPECT_EQ(with.raw_out, without.raw_out) << where;
    EXPECT_EQ(with.err, without.err) << where;
    if (setting.output != "-") {
      EXPECT_EQ(cached.read(setting.output), plain.read(setting.output)) << where;
    }
  };
  const auto run_all = [&](const std::string& what) {
    for (int round = 0; round < 3; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      for (const Setting& setting : settings) {
        run_setting(setting, what + ", round " + std::to_string(round));
      }
    }
  };
  // The first runs say that each cache is new.
  for (const Setting& setting : settings) cached.run(arguments(setting, true));
  run_all("repeat runs");
  int added = 0;
  for (int step = 0; step < 8; ++step) {
    // Both trees hold the same names, so the list of one serves for both. With at least 16 files
    // at first and at most one deleted in each of 8 steps, it does not run empty.
    const std::vector<std::string> all = CacheRun(plain).files();
    const std::string file = all[random() % all.size()];
    std::string edit;
    switch (random() % 6) {
      case 0: {
        edit = "changed";
        const std::string text =
            random_source(random, 1 + static_cast<int>(random() % 8), file.starts_with("src"));
        both([&](const Tree& tree) { tree.write(file, text); });
        break;
      }
      case 1:
        edit = "touched";
        both([&](const Tree& tree) {
          fs::last_write_time(tree.path(file), fs::file_time_type::clock::now());
        });
        break;
      case 2: {
        edit = "a comment line added";
        // Read once and written to both trees, so that they stay alike.
        const std::string text = plain.read(file) + line("* NO STATEMENT HERE") + "\n";
        both([&](const Tree& tree) { tree.write(file, text); });
        break;
      }
      case 3: {
        edit = "a program added";
        const std::string text = random_source(random, 6, true);
        both([&](const Tree& tree) { tree.write("src/N" + std::to_string(added) + ".cbl", text); });
        // Counted up outside the lambda, which runs twice and would otherwise name the file
        // differently in each tree.
        ++added;
        break;
      }
      case 4:
        edit = "deleted";
        both([&](const Tree& tree) { fs::remove(tree.path(file)); });
        break;
      default:
        edit = "the outputs rewritten by another tool";
        // A run that repeats a remembered answer must notice that its output no longer holds it.
        // Were the file left as it is, the comparison with the other tree would fail.
        both([&](const Tree& tree) {
          for (const Setting& setting : settings) {
            if (setting.output != "-") tree.write(setting.output, "MBRGRID\r\n");
          }
        });
        break;
    }
    run_all("step " + std::to_string(step) + ": " + file + " " + edit);
  }
}

// A cache named as the output file, by its path or by another path of it,
// is neither read nor written: the answer is the run's without the cache.
TEST(Cache, ACacheThatIsTheOutputFileIsLeftOut) {
  Tree tree;
  tree.write("src/P.cbl", source({"DATA DIVISION.", "COPY A."}));
  tree.write("cpy/A.cpy", "");
  // The path sub/../m.csv resolves only if sub exists.
  tree.make_directory("sub");
  const std::vector<std::string> plain = {"src/*.cbl", "cpy/*.cpy", "-o", "m.csv"};
  const RunResult without = tree.run(plain);
  const std::string matrix = tree.read("m.csv");
  for (const std::string cache : {"m.csv", "./m.csv", "sub/../m.csv"}) {
    // For each spelling the first run finds no file there, and the next two find the matrix of the
    // run before under the cache's name.
    fs::remove(tree.path("m.csv"));
    std::vector<std::string> cached = plain;
    cached.insert(cached.end(), {"--cache", cache});
    for (int run = 0; run < 3; ++run) {
      const RunResult result = tree.run(cached);
      EXPECT_EQ(result.status, 0) << cache;
      EXPECT_EQ(result.out, without.out) << cache;
      EXPECT_EQ(tree.read("m.csv"), matrix) << cache << " run " << run;
      // The note must come on every run, not just the first; only its beginning is checked, up to
      // the cache's name as it was given.
      EXPECT_NE(result.err.find("mbrgrid: the cache " + cache + " "), std::string::npos)
          << result.err;
    }
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
