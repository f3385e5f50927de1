// The json answer end to end: every document a run writes is valid against
// the schema in docs/ (checked by a real validator) and reads back with a
// real JSON parser, hostile and non-UTF-8 names included; its pairs are the
// pairs answer of the same tree, line for line; each member's users are the
// programs that mark it; every note is there in full; and the run's status
// and messages are those the run shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "background_run.h"
#include "e2e_support.h"
#include "json_answer.h"

namespace mbrgrid::e2e {
namespace {

const std::vector<std::string> kPatterns = {"prog dir/*.cbl", "cpy/*.cpy", "--copy", "none/*.cpy"};

std::vector<std::string> with_patterns(std::vector<std::string> options) {
  options.insert(options.end(), kPatterns.begin(), kPatterns.end());
  return options;
}

// A failed read is recorded with EXPECT, so the test goes on with whatever facts were filled in. A
// caller may also drop the result and use the call as a validity check alone.
std::vector<JsonFact> facts_in(const Tree& tree, std::string_view file) {
  std::vector<JsonFact> facts;
  std::string error;
  EXPECT_TRUE(read_json_answer(tree, file, &facts, &error)) << error;
  return facts;
}

// The lines of our own on standard error, without the tool's prefix.
std::vector<JsonFact> notes_on(const std::string& err) {
  // Only lines that begin with the nine characters of "mbrgrid: " are kept, in the order written,
  // each as a fact of one field. Any other line on standard error is passed over.
  std::vector<JsonFact> notes;
  std::istringstream in(err);
  std::string text;
  while (std::getline(in, text)) {
    if (text.rfind("mbrgrid: ", 0) == 0) notes.push_back({text.substr(9)});
  }
  return notes;
}

// Each pair as the member's user it makes: member, program, mark.
std::multiset<JsonFact> users_of(const std::vector<JsonFact>& pairs) {
  // A multiset, since the pairs and the users need not come in the same order, while a user listed
  // twice must still count twice. The pair SM, ZIP, D becomes ZIP, SM, D; a pair needs at least
  // three fields.
  std::multiset<JsonFact> users;
  for (const JsonFact& pair : pairs) users.insert({pair[1], pair[0], pair[2]});
  return users;
}

TEST(JsonAnswer, HostileNamesAndEveryNoteValidAndAsTheOtherAnswersTellThem) {
  SKIP_WITHOUT_JSON_PYTHON();
  Tree tree;
  write_hostile_tree(tree);
  // NOPE is no member of the tree. The pairs run below leaves --member out and must still give the
  // same pairs, so an unknown name may not thin the json answer.
  const RunResult run =
      tree.run(with_patterns({"--format", "json", "-o", "out.json", "--member", "NOPE"}));
  ASSERT_EQ(run.status, 2) << run.err;  // --copy found nothing
  const std::vector<JsonFact> facts = facts_in(tree, "out.json");
  const RunResult pairs = tree.run(with_patterns({"--format", "pairs"}));
  ASSERT_EQ(pairs.status, 2);
  const std::vector<JsonFact> pair_facts = pairs_facts(pairs.raw_out);
  // Without a lower bound, two empty lists would pass the comparison below.
  ASSERT_GE(pair_facts.size(), 15u);
  EXPECT_EQ(facts_of(facts, "pair"), pair_facts);
  // Held in a variable because the multiset needs begin and end of one and the same vector; two
  // calls of facts_of would give iterators into different ones.
  std::vector<JsonFact> user_facts = facts_of(facts, "user");
  EXPECT_EQ(std::multiset<JsonFact>(user_facts.begin(), user_facts.end()), users_of(pair_facts));

  const std::vector<JsonFact> copies = facts_of(facts, "copies");
  // The first field is the member and the rest are what it copies, in order. ZIP alone is a member
  // that copies nothing, and DFHAID is listed too although it is among the missing members. Each
  // fact is looked up by itself, so further members in the tree do no harm.
  for (const JsonFact& expected : std::vector<JsonFact>{{"ADDR", "ZIP"},
                                                        {"A&B", "<b>X</b>"},
                                                        {"LOOPA", "LOOPB"},
                                                        {"LOOPB", "LOOPA"},
                                                        {"ZIP"},
                                                        {"DFHAID"},
                                                        {"TWICE", "ADDR", "ZIP"}}) {
    EXPECT_NE(std::find(copies.begin(), copies.end(), expected), copies.end()) << expected[0];
  }

  // The whole list is compared, order included: names go by unsigned byte value, so "</script"
  // comes before "<b>X</b>" ('/' is below 'b') and the name starting with byte E2 is last. The
  // literal of the T name is split because \x01AB would be read as one hex escape.
  EXPECT_EQ(facts_of(facts, "missing_members"), (std::vector<JsonFact>{{"</script"},
                                                                       {"<b>X</b>"},
                                                                       {"<img"},
                                                                       {"BACK\\"},
                                                                       {"DFHAID"},
                                                                       {"K\xc4SE"},
                                                                       {"T\x01"
                                                                        "AB"},
                                                                       {"X\"Y"},
                                                                       {"\xe2\x82\xacUR"}}));
  EXPECT_EQ(facts_of(facts, "unused_copy_files"),
            (std::vector<JsonFact>{{"UNUSED", "cpy/unused.cpy"}}));
  // A cycle is written as a closed path, ending in the member it starts with, and is listed once:
  // there is no second entry starting from LOOPB.
  EXPECT_EQ(facts_of(facts, "cycles"), (std::vector<JsonFact>{{"LOOPA", "LOOPB", "LOOPA"}}));
  // Kind, name, file and line number; the number is compared as text, like every field of a fact.
  EXPECT_EQ(facts_of(facts, "uncounted_statements"),
            (std::vector<JsonFact>{{"other_case", "LOWER", "H.CBL", "9"},
                                   {"sql_include", "SQLCA", "H.CBL", "10"}}));
  EXPECT_EQ(facts_of(facts, "patterns_found_nothing"),
            (std::vector<JsonFact>{{"copy", "none/*.cpy"}}));
  EXPECT_EQ(facts_of(facts, "unknown_members"), (std::vector<JsonFact>{{"NOPE"}}));
  // Every note the run made, in full and in order.
  EXPECT_EQ(facts_of(facts, "messages"), notes_on(run.err));
  const std::vector<JsonFact> run_facts = facts_of(facts, "run");
  for (const JsonFact& expected : std::vector<JsonFact>{
           {"exit_status", "2"},
           {"output", "out.json"},
           {"pass", "program", "prog dir/*.cbl", "4"},
           {"pass", "copy", "cpy/*.cpy", "9"},
           {"pass", "copy", "none/*.cpy", "0"},
           {"members", "NOPE"},
       }) {
    EXPECT_NE(std::find(run_facts.begin(), run_facts.end(), expected), run_facts.end())
        << expected[0] << " " << expected[1];
  }
}

TEST(JsonAnswer, FileNamesOutsideAsciiAreTheirBytes) {
  SKIP_WITHOUT_JSON_PYTHON();
  if (!testing_own_binary()) GTEST_SKIP() << "file names as bytes are this platform's";
  Tree tree;
  write_byte_named_tree(tree);
  ASSERT_EQ(tree.run({"--format", "json", "-o", "a.json", "src/*.cbl", "cpy/*.cpy"}).status, 0);
  // Latin-1 escaped by its value, UTF-8 as it is.
  const std::string document = tree.read("a.json");
  EXPECT_NE(document.find("\"file\": \"src/caf\\u00e9.cbl\""), std::string::npos);
  EXPECT_NE(document.find("\"name\": \"\xe2\x82\xacUR\""), std::string::npos);
  const std::vector<JsonFact> facts = facts_in(tree, "a.json");
  const std::vector<JsonFact> pairs =
      pairs_facts(tree.run({"--format", "pairs", "src/*.cbl", "cpy/*.cpy"}).raw_out);
  EXPECT_EQ(facts_of(facts, "pair"), pairs);
  // Literal values, so that the two answers cannot agree on the same wrong names. The program
  // copies the euro member directly (D, no via), and ZIP is reached through it (I, with the euro
  // member as via).
  EXPECT_EQ(pairs,
            (std::vector<JsonFact>{
                {"CAF\xe9", "ZIP", "I", "\xe2\x82\xacUR", "src/caf\xe9.cbl", "cpy/zip.cpy"},
                {"CAF\xe9", "\xe2\x82\xacUR", "D", "", "src/caf\xe9.cbl", "cpy/\xe2\x82\xacur.cpy"},
            }));
}

// Names that read the same as text are told apart by their bytes: each
// answer read back through its _bytes fields gives the very bytes of the
// pairs answer, and the fields are where the names are not UTF-8.
TEST(JsonAnswer, NamesOutsideUtf8AreToldApartByTheirBytes) {
  SKIP_WITHOUT_JSON_PYTHON();
  if (!testing_own_binary()) GTEST_SKIP() << "file names as bytes are this platform's";
  // In the first case byte FF and bytes C3 BF both read as the character U+00FF, so only
  // file_bytes tells the two programs apart. In the last, the % of the name is itself written as
  // %25, giving 100%25%E9; left bare, it could be taken for the start of an encoded byte.
  const struct {
    std::string_view what;
    std::vector<std::string> programs;  // below src/, each copying ZIP and its member
    std::string_view member;
    // Searched for as exact text, so the spacing counts: "name_bytes" has a space after its colon
    // and "member_bytes" has none.
    std::vector<std::string_view> in_document;
  } cases[] = {
      {"a Latin-1 and a UTF-8 file name of the same characters",
       {"p\xff.cbl", "p\xc3\xbf.cbl"},
       "ZIP",
       {"\"file_bytes\": \"src/p%FF.cbl\"", "\"file\": \"src/p\xc3\xbf.cbl\","}},
      {"a Latin-1 member name, in the lists of names too",
       {"k.cbl"},
       "K\xc4SE",
       {"\"name_bytes\": \"K%C4SE\"", "\"missing_members_bytes\": [\"K%C4SE\"]",
        "\"member_bytes\":\"K%C4SE\""}},
      {"a % in a name outside UTF-8", {"100%\xe9.cbl"}, "ZIP", {"\"src/100%25%E9.cbl\""}},
  };
  for (const auto& c : cases) {
    Tree tree;
    for (const std::string& program : c.programs) {
      tree.write("src/" + program,
                 source({"DATA DIVISION.", "COPY ZIP.", "COPY " + std::string(c.member) + "."}));
    }
    tree.write("cpy/zip.cpy", source({"01 Z PIC X."}));
    // Status 0 is expected even where the K member has no file: a missing member is reported but
    // does not make the run incomplete.
    ASSERT_EQ(tree.run({"--format", "json", "-o", "a.json", "src/*.cbl", "cpy/*.cpy"}).status, 0)
        << c.what;
    const std::string document = tree.read("a.json");
    for (std::string_view text : c.in_document) {
      EXPECT_NE(document.find(text), std::string::npos) << c.what << ": " << text;
    }
    const std::vector<JsonFact> facts = facts_in(tree, "a.json");
    const std::vector<JsonFact> pairs =
        pairs_facts(tree.run({"--format", "pairs", "src/*.cbl", "cpy/*.cpy"}).raw_out);
    EXPECT_FALSE(pairs.empty()) << c.what;
    EXPECT_EQ(facts_of(facts, "pair"), pairs) << c.what;
  }
  // A tree of names in ASCII alone has no _bytes field.
  Tree plain;
  write_answer_tree(plain);
  ASSERT_EQ(plain.run({"--format", "json", "-o", "a.json", "prog dir/*.cbl", "cpy/*.cpy"}).status,
            0);
  EXPECT_EQ(plain.read("a.json").find("_bytes"), std::string::npos);
}

TEST(JsonAnswer, AFileThatDoesNotOpenIsListedWithTheReason) {
  SKIP_WITHOUT_JSON_PYTHON();
  Tree tree;
  tree.write("S/P.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("S/Q.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("C/M.CPY", "");
  // Mode 0 does not stop root from reading, hence the run as an unprivileged user below, and the
  // skip where there is none.
  ASSERT_EQ(::chmod(tree.path("S/Q.CBL").c_str(), 0), 0);
  RunResult run;
  if (!tree.run_unprivileged({"--format", "json", "-o", "a.json", "S/*.CBL", "C/*.CPY"}, &run)) {
    GTEST_SKIP() << "no unprivileged user to run as";
  }
  EXPECT_EQ(run.status, 2);
  const std::vector<JsonFact> facts = facts_in(tree, "a.json");
  // The file is shown in upper case, while the message keeps the path as it is on disk and has no
  // "mbrgrid: " prefix. P.CBL was read and must not appear.
  EXPECT_EQ(
      facts_of(facts, "files_not_read"),
      (std::vector<JsonFact>{{"not_open", "Q.CBL", "cannot open S/Q.CBL: Permission denied"}}));
  // The folder itself can be listed, so the failure belongs to the file alone.
  EXPECT_EQ(facts_of(facts, "folders_not_listed"), std::vector<JsonFact>{});
  const std::vector<JsonFact> run_facts = facts_of(facts, "run");
  EXPECT_NE(std::find(run_facts.begin(), run_facts.end(), JsonFact{"exit_status", "2"}),
            run_facts.end());
}

TEST(JsonAnswer, OnStandardOutputByDefaultAndTheSameDocument) {
  SKIP_WITHOUT_JSON_PYTHON();
  Tree tree;
  write_hostile_tree(tree);
  const RunResult to_file = tree.run(with_patterns({"--format", "json", "-o", "a.json"}));
  const RunResult to_out = tree.run(with_patterns({"--format=json"}));
  EXPECT_EQ(to_out.status, 2);
  // The console's output-name line would break the document if both went to standard output.
  EXPECT_EQ(to_out.out.find(">>>>> Output File Name"), std::string::npos);
  // Only the output's name differs.
  std::string file = tree.read("a.json");
  // Without -o the document still names an output, formed from the first pattern's folder, the day
  // and .MUG.
  const std::string formed = "\"output\": \"prog dir/" + today() + ".MUG\"";
  const std::size_t at = file.find("\"output\": \"a.json\"");
  // Must stop the test: replace with a position of npos would throw.
  ASSERT_NE(at, std::string::npos);
  file.replace(at, std::string("\"output\": \"a.json\"").size(), formed);
  EXPECT_EQ(to_out.raw_out, file);
  tree.write("b.json", to_out.raw_out);
  // Called for its own checks; the facts are not needed.
  facts_in(tree, "b.json");
}

TEST(JsonAnswer, ALargeTreeIsValidAndItsPairsAreThePairsAnswer) {
  SKIP_WITHOUT_JSON_PYTHON();
  Tree tree;
  write_large_tree(tree);
  ASSERT_EQ(
      tree.run({"--no-limits", "--format", "json", "-o", "big.json", "src/*.cbl", "cpy/*.cpy"})
          .status,
      0);
  const std::vector<JsonFact> facts = facts_in(tree, "big.json");
  const RunResult pairs = tree.run({"--no-limits", "--format", "pairs", "src/*.cbl", "cpy/*.cpy"});
  const std::vector<JsonFact> pair_facts = pairs_facts(pairs.raw_out);
  // More than two pairs for each of the 320 programs on average, so the comparison below covers a
  // real amount of data.
  EXPECT_GT(pair_facts.size(), 640u);
  EXPECT_EQ(facts_of(facts, "pair"), pair_facts);
  // Here the run's facts are compared whole. With no --member given, "members" stands without a
  // name, and the first total, 340, equals the files of both passes, 320 and 20.
  EXPECT_EQ(facts_of(facts, "run"), (std::vector<JsonFact>{{"exit_status", "0"},
                                                           {"output", "big.json"},
                                                           {"pass", "program", "src/*.cbl", "320"},
                                                           {"pass", "copy", "cpy/*.cpy", "20"},
                                                           {"members"},
                                                           {"totals", "340", "320", "320"}}));
}

}  // namespace
}  // namespace mbrgrid::e2e
