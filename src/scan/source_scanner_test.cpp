#include "scan/source_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scan/member_name.h"
#include "scan/name.h"
#include "scan/statement_start.h"
#include "scan/table_ops.h"
#include "support/capturing_console.h"
#include "support/memory_byte_source.h"
#include "support/plain_records.h"
#include "support/split_words.h"
#include "support/table_sink.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

// A fixed-form line: sequence number, indicator column, then the program
// text from column 8.
std::string line(std::string_view text, char indicator = ' ') {
  std::string result = "000100";
  result.push_back(indicator);
  result.append(text);
  result.push_back('\n');
  return result;
}

const std::string kDataDivision = line("DATA DIVISION.");

// Records the statements of a scan in the tables as the processing loop
// does, and the uncounted ones as "KIND:NAME@LINE".
class RecordingSink : public TableSinkForTest {
 public:
  using TableSinkForTest::TableSinkForTest;
  bool member(const Statement& statement) override {
    if (!libraries_.empty()) libraries_ += " ";
    libraries_ += std::string(statement.library) + (statement.replacing ? "+R" : "");
    return TableSinkForTest::member(statement);
  }
  void uncounted(Uncounted kind, const Statement& statement) override {
    if (!uncounted_.empty()) uncounted_ += " ";
    constexpr const char* kKinds[] = {"case:", "sql:", "next:", "none:"};
    uncounted_ += kKinds[static_cast<std::size_t>(kind)];
    uncounted_ += std::string(statement.member) + "@" + std::to_string(statement.line_no);
  }
  std::string uncounted_;
  // For each statement that counts, its library and "+R" when it has a
  // REPLACING phrase.
  std::string libraries_;
};

// Scans `source` into `tables` as a new file, read `chunk` bytes at a time,
// and closes the file's run as the processing loop does.
ScanOutcome scan_into(Tables& tables, Console& console, RecordReader& reader,
                      std::string_view source, const ScanRules& rules, bool copy_pass,
                      std::size_t chunk, std::string* uncounted = nullptr) {
  EXPECT_TRUE(TableBuilder(tables).add_file(
      "PGA.CBL", "PGA.CBL", copy_pass ? FileKind::kCopyMember : FileKind::kProgram));
  MemoryByteSource input(source, chunk);
  RecordingSink sink(tables, console);
  ScanOutcome outcome = scan_file(reader, input, rules, sink);
  if (!outcome.stopped && outcome.had_copy) TableBuilder(tables).close_member_run();
  if (uncounted != nullptr) *uncounted = sink.uncounted_;
  return outcome;
}

class ScanFileTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_tables(state_->tables, false); }

  // Scans `source` as the next file of the program pass (or of the copy
  // pass), read `chunk` bytes at a time.
  void scan(std::string_view source, bool copy_pass = false, std::size_t chunk = 1 << 20) {
    ScanRules rules = rules_;
    rules.from_first_line = copy_pass || same_patterns_;
    outcome_ =
        scan_into(state_->tables, console_, *reader_, source, rules, copy_pass, chunk, &uncounted_);
  }

  // The current file's entries as NAME*use_count@first_line, then its run.
  std::string summary() const {
    const Tables& tables = state_->tables;
    const FileEntry& file = tables.files.at(tables.file_count());
    std::string text;
    if (file.first_member != 0) {
      for (std::size_t i = file.first_member; i <= tables.member_count(); ++i) {
        const MemberEntry& entry = tables.members.at(i);
        if (!text.empty()) text += ",";
        text += entry.member_name + "*" + std::to_string(entry.use_count) + "@" +
                std::to_string(entry.first_line);
      }
    }
    return text + " [" + std::to_string(file.first_member) + "-" +
           std::to_string(file.last_member) + "]";
  }

  struct State {
    Tables tables;
  };
  std::unique_ptr<State> state_ = std::make_unique<State>();
  std::unique_ptr<RecordReader> reader_ = std::make_unique<RecordReader>();
  CapturingConsole console_;
  ScanRules rules_;
  bool same_patterns_ = false;
  ScanOutcome outcome_;
  std::string uncounted_;
};

TEST_F(ScanFileTest, RecognisesCopyStatements) {
  const std::string copy_abc = line("COPY ABC.");
  struct Case {
    const char* what;
    std::string source;
    bool copy_pass;
    std::string expected;
  } cases[] = {
      {"empty file", "", false, " [0-0]"},
      {"file without COPY", kDataDivision + line("01 A PIC X."), false, " [0-0]"},
      {"COPY after DATA DIVISION", kDataDivision + copy_abc, false, "ABC*1@2 [1-1]"},
      {"COPY in column 12", kDataDivision + line("    COPY ABC."), false, "ABC*1@2 [1-1]"},
      {"COPY before DATA DIVISION in a program", line("COPY ABC.") + kDataDivision, false,
       " [0-0]"},
      {"COPY without DATA DIVISION in a copy member", copy_abc, true, "ABC*1@1 [1-1]"},
      {"recognition stays on through the PROCEDURE DIVISION",
       kDataDivision + line("PROCEDURE DIVISION.") + copy_abc, false, "ABC*1@3 [1-1]"},
      {"a repeat is counted, the first line kept",
       kDataDivision + copy_abc + line("COPY XYZ.") + copy_abc, false, "ABC*2@2,XYZ*1@3 [1-2]"},
      {"comment line skipped but counted", kDataDivision + line("COPY XYZ.", '*') + copy_abc, false,
       "ABC*1@3 [1-1]"},
      {"DATA DIVISION on a comment line", line("DATA DIVISION.", '*') + copy_abc, false, " [0-0]"},
      {"slash, space, COPY", kDataDivision + line(" COPY ABC.", '/'), false, "ABC*1@2 [1-1]"},
      {"slash then COPY in column 8", kDataDivision + line("COPY ABC.", '/'), false, " [0-0]"},
      {"lower case", kDataDivision + line("copy abc."), false, " [0-0]"},
      {"lower case data division", line("data division.") + copy_abc, false, " [0-0]"},
      {"name keeps its case", kDataDivision + line("COPY abc."), false, "abc*1@2 [1-1]"},
      {"COPY after other words", kDataDivision + line("01 REC. COPY ABC."), false, " [0-0]"},
      {"every spelling of the name gives ABC",
       kDataDivision + line("COPY 'ABC'.") + line("COPY \"ABC.CPY\".") + line("COPY ABC.CPY.") +
           line("COPY ABC OF MYLIB.") + line("COPY ABC REPLACING ==A== BY ==B==."),
       false, "ABC*5@2 [1-1]"},
      // No column without a name: such a statement is left out.
      {"two quotes name no member", kDataDivision + line("COPY ''."), false, " [0-0]"},
      {"COPY at the end of its line", kDataDivision + line("COPY") + line("    ABC."), false,
       " [0-0]"},
      {"name after column 72", kDataDivision + line("COPY" + std::string(61, ' ') + "ABC"), false,
       " [0-0]"},
      {"tab before COPY", kDataDivision + "\tCOPY ABC.\n", false, "ABC*1@2 [1-1]"},
      {"line of more than 80 columns",
       kDataDivision + line(std::string(73, 'X') + std::string(7, ' ') + "COPY ABC."), false,
       "ABC*1@3 [1-1]"},
      {"several spaces in DATA DIVISION", line("DATA      DIVISION") + copy_abc, false,
       "ABC*1@2 [1-1]"},
      {"DATA DIVISION split over two lines", line("DATA") + line("DIVISION.") + copy_abc, false,
       " [0-0]"},
      {"DATA DIVISION with a longer second word", line("DATA DIVISIONS.") + copy_abc, false,
       " [0-0]"},
      {"last line without line feed", kDataDivision + "000100 COPY ABC.", false, "ABC*1@2 [1-1]"},
      {"CR LF line ends", "000100 DATA DIVISION.\r\n000200 COPY ABC.\r\n", false, "ABC*1@2 [1-1]"},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{5}}) {
      SetUp();
      scan(c.source, c.copy_pass, chunk);
      EXPECT_EQ(summary(), c.expected) << c.what << ", chunk " << chunk;
      EXPECT_EQ(console_.out, "") << c.what;
      EXPECT_EQ(console_.err, "") << c.what;
    }
  }
}

TEST_F(ScanFileTest, WordsInAnyCaseGiveNamesInCapitals) {
  rules_.any_case = true;
  scan(line("data division.") + line("copy abyz.") + line("Copy 'a-z09{'.") + line("COPY ABYZ."));
  EXPECT_EQ(summary(), "ABYZ*2@2,A-Z09{*1@3 [1-2]");
}

// The library of COPY NAME OF LIBRARY is the word after OF or IN on the
// statement's line, taken as a name is; those keywords in capitals, or in
// any case as COPY is under the rule. It changes nothing in the tables.
TEST_F(ScanFileTest, TakesTheLibraryAndReplacingOfAStatement) {
  struct Case {
    const char* what;
    const char* text;
    bool any_case;
    bool whole_names;
    const char* library;
  } cases[] = {
      {"no library", "COPY ABC.", false, false, ""},
      {"OF", "COPY ABC OF LIBA.", false, false, "LIBA"},
      {"IN", "COPY ABC IN LIBA.", false, false, "LIBA"},
      {"quoted", "COPY ABC OF \"LIBA\".", false, false, "LIBA"},
      {"with an extension", "COPY ABC OF LIBA.X.", false, false, "LIBA"},
      {"OF at the end of the line", "COPY ABC OF", false, false, ""},
      {"of in small letters", "COPY ABC of LIBA.", false, false, ""},
      {"of in small letters, any case", "COPY ABC of liba.", true, false, "LIBA"},
      {"keeps its case", "COPY ABC OF liba.", false, false, "liba"},
      {"REPLACING", "COPY ABC REPLACING ==A== BY ==B==.", false, false, "+R"},
      {"library and REPLACING", "COPY ABC OF L REPLACING ==A== BY ==B==.", false, false, "L+R"},
      {"replacing in small letters", "COPY ABC replacing ==A== BY ==B==.", false, false, ""},
      {"replacing, any case", "COPY ABC replacing ==A== BY ==B==.", true, false, "+R"},
      {"a long library cut to 32", "COPY ABC OF A234567890123456789012345678901234.", false, false,
       "A2345678901234567890123456789012"},
      {"a long library whole", "COPY ABC OF A234567890123456789012345678901234.", false, true,
       "A234567890123456789012345678901234"},
  };
  for (const Case& c : cases) {
    SetUp();
    rules_.any_case = c.any_case;
    rules_.whole_names = c.whole_names;
    std::string source = line(c.text);
    const ScanRules rules = [&] {
      ScanRules r = rules_;
      r.from_first_line = true;
      return r;
    }();
    ASSERT_TRUE(TableBuilder(state_->tables).add_file("A.CPY", "A.CPY", FileKind::kCopyMember));
    MemoryByteSource input(source);
    RecordingSink sink(state_->tables, console_);
    scan_file(*reader_, input, rules, sink);
    EXPECT_EQ(sink.libraries_, c.library) << c.what;
    EXPECT_EQ(state_->tables.members.at(1).member_name, "ABC") << c.what;
  }
}

TEST_F(ScanFileTest, SamePatternsSearchProgramsFromTheFirstLine) {
  same_patterns_ = true;
  scan(line("COPY ABC."));
  EXPECT_EQ(summary(), "ABC*1@1 [1-1]");
}

TEST_F(ScanFileTest, EachFileStartsWithRecognitionOff) {
  scan(kDataDivision + line("COPY ABC."));
  scan(line("COPY XYZ."));
  EXPECT_EQ(summary(), " [0-0]");
}

TEST_F(ScanFileTest, FirstLineIsTheLineNumberModuloOneHundredThousand) {
  std::string source = kDataDivision;
  for (int i = 0; i < 100010; ++i) source += line("COMMENT", '*');
  source += line("COPY ABC.");  // line 100012
  scan(source);
  EXPECT_EQ(summary(), "ABC*1@12 [1-1]");
}

TEST_F(ScanFileTest, FullTableStopsTheScanAndLeavesTheRunOpen) {
  fill_members_for_test(state_->tables, console_, kMemberTableSize - 1);
  scan(kDataDivision + line("COPY AAA.") + line("COPY BBB.") + line("COPY AAA."));
  EXPECT_TRUE(outcome_.stopped);
  const FileEntry& file = state_->tables.files.at(2);
  EXPECT_EQ(file.first_member, kMemberTableSize);
  EXPECT_EQ(file.last_member, 0);
  // The scan stopped at BBB: the AAA after it was not counted.
  EXPECT_EQ(state_->tables.members.at(kMemberTableSize).use_count, 1u);
  EXPECT_EQ(console_.out, ">>>>> Internal Table Overflow\n");
}

TEST_F(ScanFileTest, FailedReadEndsTheFileWithAWarning) {
  ASSERT_TRUE(TableBuilder(state_->tables).add_file("PGA.CBL", "PGA.CBL", FileKind::kProgram));
  const std::string source = kDataDivision + line("COPY ABC.") + line("COPY XYZ.");
  MemoryByteSource input(source, 7);
  input.fail_after(kDataDivision.size() + line("COPY ABC.").size());
  RecordingSink sink(state_->tables, console_);
  ScanOutcome outcome = scan_file(*reader_, input, ScanRules{}, sink);
  EXPECT_TRUE(outcome.read_failed);
  EXPECT_TRUE(outcome.had_copy);
  EXPECT_FALSE(outcome.stopped);
  TableBuilder(state_->tables).close_member_run();
  EXPECT_EQ(summary(), "ABC*1@2 [1-1]");
  EXPECT_EQ(reader_->error(), "Input/output error");
  EXPECT_EQ(console_.out, "");
}

// The number of COPY statements of a file is a 16-bit count; 65536 of them
// must not wrap it to none, which would leave the file's run open and its
// members out of the matrix.
TEST_F(ScanFileTest, CopyCountDoesNotWrapAtSixteenBits) {
  std::string source = kDataDivision;
  for (int i = 0; i < 65536; ++i) source += line("COPY ABC.");
  scan(source);
  EXPECT_EQ(state_->tables.members.at(1).use_count, 65536u);
  EXPECT_EQ(state_->tables.files.at(1).last_member, 1);
}

// The scan written the plain way: every record as the plain rules give it,
// the full split of each line that is not a comment, the member table.
void reference_scan(Tables& tables, Console& console, std::string_view bytes, bool copy_scan_on) {
  std::uint32_t line_no = 0;
  std::size_t copies = 0;
  for (const std::string& record : reference_records(bytes)) {
    ++line_no;
    if (record[kScannedAreaStart] == '*') continue;
    WordSlots slots;
    split_words(record.data(), slots);
    LineClass kind = classify_words(slots);
    if (kind == LineClass{LineKind::kDataDivision, true}) {
      copy_scan_on = true;
    } else if (kind == LineClass{LineKind::kCopy, true} && copy_scan_on) {
      // A statement without a name is left out.
      if (trimmed(extract_member_name(slots)).empty()) continue;
      ++copies;
      if (TableBuilder(tables).record_member(view(extract_member_name(slots)), line_no)) {
        console.show_line(kTableOverflowLine);
        return;
      }
    }
  }
  if (copies >= 1) TableBuilder(tables).close_member_run();
}

// A random fixed-form source of `lines` lines: COPY statements in every
// spelling, DATA DIVISION headers, comments and other indicators, lines
// short, of 80 columns and longer, tabs, CR LF, NUL and now and then 0x1A.
std::string random_source(std::mt19937& random, std::size_t lines) {
  const char* words[] = {"COPY",       "COPY", "DATA", "DIVISION", "DIVISION.",  "'AB'",
                         "\"AB.CPY\"", "ABC",  "ABC.", "XYZ",      "ABCDEFGHIJ", "OF",
                         "REPLACING",  "copy", "MOVE", "COPYX",    "DAT",        "''"};
  const char* separators[] = {" ", " ", "  ", ".", ". ", "     "};
  const char indicators[] = {' ', ' ', ' ', ' ', ' ', '*', '/', 'D', '-'};
  std::string source;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string line = "000100";
    line.push_back(indicators[random() % sizeof indicators]);
    line.append(random() % 5 == 0 ? random() % 30 : random() % 5, ' ');
    std::size_t words_on_line = random() % 5;
    for (std::size_t w = 0; w < words_on_line; ++w) {
      line.append(words[random() % std::size(words)]);
      line.append(separators[random() % std::size(separators)]);
    }
    unsigned shape = random() % 100;
    if (shape < 50) {
      line.resize(72, ' ');
      line += "CHG0412 ";  // 80 columns
    } else if (shape < 60) {
      line.resize(80 + random() % 90, 'X');  // longer than 80
    } else if (shape < 64) {
      line.clear();
    } else if (shape < 70) {
      line.insert(random() % (line.size() + 1), 1, "\t\r\0"[random() % 3]);
    }
    if (random() % 10 == 0) line += '\r';
    source += line;
    source += '\n';
  }
  if (random() % 10 == 0) source.insert(random() % (source.size() + 1), 1, '\x1A');
  return source;
}

// The scan with its plain path must leave the tables exactly as the plain
// scan does, on files read in chunks of every size and larger than the
// reader's buffer, also when the member table fills up in the middle.
TEST(ScanFileRandomTest, AgreesWithThePlainScan) {
  std::mt19937 random(31);
  auto tables = std::make_unique<Tables>();
  auto reader = std::make_unique<RecordReader>();
  auto reference = std::make_unique<Tables>();
  std::size_t most_members = 0;
  for (int round = 0; round < 300; ++round) {
    std::size_t lines = round % 25 == 0 ? 4000 : random() % 60;
    const std::string source = random_source(random, lines);
    bool copy_pass = random() % 3 == 0;
    // Now and then a table that is nearly full when the file begins.
    std::size_t members = round % 7 == 0 ? kMemberTableSize - random() % 20 : random() % 100;
    std::size_t chunk = random() % 2 == 0 ? 1 + random() % 200 : std::size_t{1} << 20;

    CapturingConsole console;
    clear_tables(*tables, false);
    fill_members_for_test(*tables, console, members);
    ScanRules rules;
    rules.from_first_line = copy_pass;
    scan_into(*tables, console, *reader, source, rules, copy_pass, chunk);

    CapturingConsole reference_console;
    clear_tables(*reference, false);
    fill_members_for_test(*reference, reference_console, members);
    ASSERT_TRUE(TableBuilder(*reference)
                    .add_file("PGA.CBL", "PGA.CBL",
                              copy_pass ? FileKind::kCopyMember : FileKind::kProgram));
    reference_scan(*reference, reference_console, source, copy_pass);

    SCOPED_TRACE("round " + std::to_string(round) + ", chunk " + std::to_string(chunk));
    ASSERT_EQ(tables->member_count(), reference->member_count());
    const FileEntry& file = tables->files.at(tables->file_count());
    ASSERT_EQ(file.first_member, reference->files.at(reference->file_count()).first_member);
    ASSERT_EQ(file.last_member, reference->files.at(reference->file_count()).last_member);
    for (std::size_t i = members + 1; i <= reference->member_count(); ++i) {
      const MemberEntry& got = tables->members.at(i);
      const MemberEntry& want = reference->members.at(i);
      ASSERT_EQ(got.member_name, want.member_name) << "entry " << i;
      ASSERT_EQ(got.first_line, want.first_line) << "entry " << i;
      ASSERT_EQ(got.use_count, want.use_count) << "entry " << i;
    }
    ASSERT_EQ(console.out, reference_console.out);
    if (reference->member_count() - members > most_members) {
      most_members = reference->member_count() - members;
    }
  }
  // The sources must have given member entries worth comparing.
  EXPECT_GT(most_members, 5);
}

// The scan under wider rules written the plain way: the words in any case,
// SQL INCLUDE in both forms with its look-back over comment and blank lines,
// whole names, and the statements not counted, as "KIND:NAME@LINE".
std::string reference_scan_with_rules(Tables& tables, Console& console, std::string_view bytes,
                                      const ScanRules& rules) {
  auto capitals = [](std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
  };
  std::string uncounted;
  bool scan_on = rules.from_first_line;
  bool scan_on_any_case = rules.from_first_line;
  int exec_sql_before = 0;  // 1 in capitals, 2 in another case
  std::uint32_t line_no = 0;
  std::size_t copies = 0;
  for (const std::string& record : reference_records(bytes)) {
    ++line_no;
    if (record[kScannedAreaStart] == '*') continue;
    WordSlots slots;
    split_words(record.data(), slots);
    const LineClass kind = classify_words(slots);
    const int before = exec_sql_before;
    bool blank = record.substr(7, 65).find_first_not_of(' ') == std::string::npos;
    if (kind.kind == LineKind::kExecSql) {
      exec_sql_before = kind.capitals ? 1 : 2;
    } else if (kind.kind != LineKind::kOther || !blank) {
      exec_sql_before = 0;
    }
    bool in_case = kind.capitals || rules.any_case;
    std::size_t name_slot = 0;
    bool sql = true;
    switch (kind.kind) {
      case LineKind::kDataDivision:
        if (in_case) scan_on = true;
        scan_on_any_case = true;
        break;
      case LineKind::kCopy:
        name_slot = 3;
        sql = false;
        break;
      case LineKind::kExecSqlInclude:
        name_slot = 5;
        break;
      case LineKind::kInclude:
        if (before == 0) break;
        name_slot = 3;
        in_case = in_case && (before == 1 || rules.any_case);
        break;
      default:
        break;
    }
    if (name_slot == 0) continue;
    const bool counts_sql = !sql || rules.sql_include;
    if (!counts_sql || !in_case || !scan_on) {
      if (scan_on_any_case) {
        if (!uncounted.empty()) uncounted += " ";
        uncounted += counts_sql ? "case:" : "sql:";
        uncounted +=
            capitals(extract_whole_member_name(slots, name_slot)) + "@" + std::to_string(line_no);
      }
      continue;
    }
    std::string name = rules.whole_names ? std::string(extract_whole_member_name(slots, name_slot))
                                         : std::string(view(extract_member_name(slots, name_slot)));
    if (name.find_first_not_of(' ') == std::string::npos) {
      // Left out: a COPY with nothing after it may have its name on the
      // next line.
      const std::string_view keyword = slots.whole_word(name_slot - 1);
      const std::size_t after =
          static_cast<std::size_t>(keyword.data() - record.data()) + keyword.size();
      const bool next =
          kind.kind == LineKind::kCopy &&
          record.substr(after, 72 - after).find_first_not_of(' ') == std::string::npos;
      if (!uncounted.empty()) uncounted += " ";
      uncounted += (next ? "next:@" : "none:@") + std::to_string(line_no);
      continue;
    }
    ++copies;
    if (rules.any_case) name = capitals(name);
    if (TableBuilder(tables).record_member(name, line_no)) {
      console.show_line(kTableOverflowLine);
      return uncounted;
    }
  }
  if (copies >= 1) TableBuilder(tables).close_member_run();
  return uncounted;
}

// Lines of SQL programs as shops write them, in every case, with blank and
// comment lines between EXEC SQL and its INCLUDE.
std::string random_sql_source(std::mt19937& random, std::size_t lines) {
  const char* texts[] = {"DATA DIVISION.",
                         "Data Division.",
                         "EXEC SQL",
                         "exec sql",
                         "EXEC SQL.",
                         "EXEC SQL INCLUDE SQLCA END-EXEC.",
                         "exec sql include dclemp end-exec",
                         "EXEC SQL INCLUDE",
                         "INCLUDE DCLTAB",
                         "include dcltab.",
                         "INCLUDE 'QUOTED.CPY'",
                         "END-EXEC.",
                         "EXEC SQL DECLARE C CURSOR FOR",
                         "COPY ABC.",
                         "Copy Abc.",
                         "COPY A-NAME-OF-MORE-THAN-THIRTY-TWO-CHARACTERS-IN-ALL.",
                         "COPY",
                         "MOVE A TO B.",
                         "",
                         "        ",
                         "EXEC SQL INCLUDE ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 END-EXEC"};
  std::string source;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string line = "000100";
    unsigned shape = random() % 20;
    line.push_back(shape == 0 ? '*' : (shape == 1 ? 'D' : ' '));
    line.append(random() % 6, ' ');
    line.append(texts[random() % std::size(texts)]);
    if (random() % 8 == 0) line.resize(80, ' ');
    if (random() % 15 == 0) line.insert(7, "\t");
    if (random() % 12 == 0) line += '\r';
    source += line;
    source += '\n';
  }
  return source;
}

// Under every set of rules the scan with its plain path must record and
// leave uncounted exactly what the plain scan does.
TEST(ScanFileRandomTest, AgreesWithThePlainScanUnderEveryRule) {
  std::mt19937 random(77);
  auto tables = std::make_unique<Tables>();
  auto reader = std::make_unique<RecordReader>();
  auto reference = std::make_unique<Tables>();
  std::size_t most_members = 0;
  std::size_t uncounted_seen = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string source = random_sql_source(random, random() % 120);
    ScanRules rules;
    rules.from_first_line = random() % 3 == 0;
    rules.any_case = random() % 2 == 0;
    rules.sql_include = random() % 2 == 0;
    rules.whole_names = random() % 2 == 0;
    std::size_t chunk = random() % 2 == 0 ? 1 + random() % 100 : std::size_t{1} << 20;

    CapturingConsole console;
    clear_tables(*tables, rules.whole_names);
    std::string uncounted;
    scan_into(*tables, console, *reader, source, rules, rules.from_first_line, chunk, &uncounted);

    CapturingConsole reference_console;
    clear_tables(*reference, rules.whole_names);
    ASSERT_TRUE(TableBuilder(*reference).add_file("PGA.CBL", "PGA.CBL", FileKind::kProgram));
    std::string reference_uncounted =
        reference_scan_with_rules(*reference, reference_console, source, rules);

    SCOPED_TRACE("round " + std::to_string(round) + ", chunk " + std::to_string(chunk));
    ASSERT_EQ(uncounted, reference_uncounted);
    ASSERT_EQ(tables->member_count(), reference->member_count());
    ASSERT_EQ(tables->files.at(1).last_member, reference->files.at(1).last_member);
    for (std::size_t i = 1; i <= reference->member_count(); ++i) {
      ASSERT_EQ(tables->members.at(i).member_name, reference->members.at(i).member_name) << i;
      ASSERT_EQ(tables->members.at(i).first_line, reference->members.at(i).first_line) << i;
      ASSERT_EQ(tables->members.at(i).use_count, reference->members.at(i).use_count) << i;
    }
    most_members = std::max(most_members, reference->member_count());
    if (!uncounted.empty()) ++uncounted_seen;
  }
  EXPECT_GT(most_members, 5u);
  EXPECT_GT(uncounted_seen, 50u);
}

TEST(ReadSourceLineTest, SkipsCommentLinesAndCountsEveryRead) {
  const std::string source = line("ONE") + line("TWO", '*') + line("THREE", '*') + line("FOUR");
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource input(source);
  reader->start(input);
  FileScan scan;
  read_source_line(*reader, scan);
  EXPECT_EQ(std::string(reader->record() + 7, 3), "ONE");
  EXPECT_EQ(scan.line_no, 1u);
  read_source_line(*reader, scan);
  EXPECT_EQ(std::string(reader->record() + 7, 4), "FOUR");
  EXPECT_EQ(scan.line_no, 4u);
  EXPECT_FALSE(scan.at_end);
  read_source_line(*reader, scan);
  EXPECT_TRUE(scan.at_end);
  EXPECT_FALSE(scan.read_failed);
  EXPECT_EQ(scan.line_no, 5u);
}

// The quick classification must agree with the full split on every line.
// The lines are built from the words and separators that matter, so that
// near misses (COPYX, DAT, COPY in slot 3, periods and quotes) are common.
TEST(ClassifyLineTest, AgreesWithTheFullSplitOnRandomLines) {
  std::mt19937 random(6);
  const char* words[] = {"COPY", "DATA",    "DIVISION", "COP",     "COPYX", "copy",
                         "DAT",  "DATAX",   "C",        "D",       "ABC",   "'AB'",
                         "\"X",  "",        "DIVISIO",  "EXEC",    "SQL",   "INCLUDE",
                         "exec", "Include", "INCLUDES", "Division"};
  const char* separators[] = {" ", "  ", ".", ". ", "..", "\t"};
  const char indicators[] = {' ', ' ', ' ', '*', '/', '.', 'D', '-', 'C'};
  int copies = 0;
  int data_divisions = 0;
  int sql = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string record = "000100";
    record.push_back(indicators[random() % sizeof indicators]);
    // Mostly the usual indentation, sometimes the first word far right.
    record.append(random() % 4 == 0 ? random() % 75 : random() % 6, ' ');
    while (record.size() < 90) {
      record.append(words[random() % std::size(words)]);
      record.append(separators[random() % std::size(separators)]);
    }
    if (random() % 4 == 0) {
      // Put a word right at the end of column 72 or across it.
      std::size_t at = 60 + random() % 14;
      record.replace(at, 4, random() % 2 ? "COPY" : "DATA");
    }
    record.resize(80);
    WordSlots quick;
    WordSlots full;
    LineClass kind = classify_line(record.data(), quick);
    split_words(record.data(), full);
    ASSERT_EQ(kind, classify_words(full)) << "[" << record << "]";
    if (kind.kind == LineKind::kCopy) {
      ++copies;
      ASSERT_EQ(extract_member_name(quick), extract_member_name(full)) << "[" << record << "]";
    }
    if (kind.kind == LineKind::kDataDivision) ++data_divisions;
    if (kind.kind == LineKind::kExecSqlInclude || kind.kind == LineKind::kExecSql) ++sql;
  }
  // Both kinds of line must have come up often enough to mean something.
  EXPECT_GT(copies, 1000);
  EXPECT_GT(data_divisions, 100);
  EXPECT_GT(sql, 5);
}

// Each row of the table of statement starts is told by its keywords, in
// capitals and in other case, by the quick tests as by the full split, and
// its name stands where the row says. A new row is tested here by being
// one.
TEST(StatementStartsTest, EveryRowIsToldByItsKeywords) {
  for (const StatementStart& start : kStatementStarts) {
    for (const bool small : {false, true}) {
      std::string text;
      for (std::size_t i = 0; i < start.keyword_count(); ++i) {
        std::string keyword(start.keywords[i]);
        if (small) std::transform(keyword.begin(), keyword.end(), keyword.begin(), ::tolower);
        text += keyword + " ";
      }
      if (!start.alone) text += "NAME OF LIB REPLACING ==A== BY ==B==.";
      std::string record = line(text);
      record.pop_back();
      record.resize(kRecordWidth, ' ');
      const std::string where = "[" + record + "]";
      WordSlots full;
      split_words(record.data(), full);
      const LineClass expected{start.kind, !small};
      EXPECT_EQ(classify_words(full, true), expected) << where;
      ASSERT_TRUE(may_be_wide_statement(record.data())) << where;
      if (start.wide) {
        // Not one of the fixed form line by line.
        EXPECT_EQ(classify_words(full).kind, LineKind::kOther) << where;
        continue;
      }
      WordSlots quick;
      EXPECT_EQ(classify_words(full), expected) << where;
      EXPECT_EQ(classify_line(record.data(), quick), expected) << where;
      EXPECT_TRUE(may_be_statement(record.data())) << where;
      if (start.names_member) {
        EXPECT_EQ(quick.whole_word(start.name_slot()), "NAME") << where;
      }
      if (start.qualified) {
        EXPECT_EQ(quick.whole_word(start.name_slot() + 2), "LIB") << where;
      }
    }
  }
}

// The quick test of the plain path looks at a line as it stands in the
// buffer, its line feed and the next line's bytes after it. It may take any
// line, but it must take every COPY and DATA DIVISION line, whatever its
// length and whatever follows it.
TEST(ClassifyLineTest, QuickTestOfPlainLinesMissesNoCopyOrDataLine) {
  std::mt19937 random(8);
  const char* words[] = {"COPY", "DATA", "DIVISION", "COPYX",   "DAT",  "ABC", "*",
                         "",     "'AB'", "Exec",     "INCLUDE", "copy", "SQL"};
  const char* separators[] = {" ", "  ", ".", ". ", "        "};
  const char indicators[] = {' ', ' ', ' ', '*', '/', 'D', '-'};
  auto random_text = [&](std::size_t size) {
    std::string text = "000100";
    text.push_back(indicators[random() % sizeof indicators]);
    text.append(random() % 4 == 0 ? random() % 40 : random() % 6, ' ');
    while (text.size() < size) {
      text.append(words[random() % std::size(words)]);
      text.append(separators[random() % std::size(separators)]);
    }
    text.resize(size);
    return text;
  };
  int taken = 0;
  for (int round = 0; round < 200000; ++round) {
    std::size_t length = random() % 3 == 0 ? random() % 12 : random() % 81;
    std::string line = random_text(length);
    std::string record = line;
    record.resize(kRecordWidth, ' ');
    // The buffer: the line, its line feed, then another line.
    std::string buffer = line + "\n" + random_text(kRecordWidth);
    WordSlots slots;
    LineClass kind = classify_line(record.data(), slots);
    if (record[kScannedAreaStart] == '*' || kind.kind == LineKind::kOther) continue;
    ++taken;
    ASSERT_TRUE(may_be_statement(buffer.data())) << "[" << line << "]";
  }
  EXPECT_GT(taken, 5000);
}

}  // namespace
}  // namespace mbrgrid
