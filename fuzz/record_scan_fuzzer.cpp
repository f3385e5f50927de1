// The line reader and COPY recognition over arbitrary bytes.
//
// The bytes are read as one source file, handed out in blocks of a size the
// input chooses, perhaps with a read that fails part way. Two plain models,
// written from the rules rather than for speed, say what must come out: the
// 80-column records of the file, and the member entries that its COPY
// statements make. The reader and the scanner must agree with them exactly,
// and every member name recorded must be a name: no space in it, no period.
// The quick tests of the scanner must agree with its full split.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/byte_source.h"
#include "platform/console.h"
#include "scan/fixed_form.h"
#include "scan/name.h"
#include "scan/record_reader.h"
#include "scan/source_scanner.h"
#include "scan/statement_start.h"
#include "scan/table_ops.h"
#include "scan/tables.h"
#include "scan/word_splitter.h"
#include "support/capturing_console.h"
#include "support/memory_byte_source.h"
#include "support/split_words.h"
#include "support/table_sink.h"

namespace mbrgrid::fuzz {
namespace {

constexpr std::size_t kWidth = 80;
constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kBlockSizes[] = {1, 2, 7, 79, 80, 81, 82, 4096, 1 << 20};

// What the file holds as the reader sees it: the bytes it is given, and
// whether the data ends in a failed read.
struct Delivered {
  std::string_view bytes;
  bool fails = false;
};

Delivered delivered(std::string_view bytes, bool fail, std::size_t fail_after) {
  Delivered what{bytes, false};
  if (fail && fail_after <= bytes.size()) {
    what.bytes = bytes.substr(0, fail_after);
    what.fails = true;
  }
  // The file ends at a 0x1A; a failure past it is never met.
  std::size_t end = what.bytes.find(kEndOfFile);
  if (end != std::string_view::npos) {
    what.bytes = what.bytes.substr(0, end);
    what.fails = false;
  }
  return what;
}

// The records of the file, from the line rules: LF ends a line, CR is
// dropped, a tab moves to the next multiple of 8, a line is cut into records
// of 80 columns (an empty line is one record of spaces), and a last line
// without LF counts only if anything is left of it.
std::vector<std::string> model_records(std::string_view bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool ended = end != std::string_view::npos;
    std::string_view raw = bytes.substr(start, (ended ? end : bytes.size()) - start);
    std::string expanded;
    for (char c : raw) {
      if (c == '\r') continue;
      if (c == '\t') {
        expanded.resize((expanded.size() / 8 + 1) * 8, ' ');
      } else {
        expanded += c;
      }
    }
    if (!ended && expanded.empty()) break;
    std::size_t at = 0;
    do {
      std::string record = expanded.substr(at, kWidth);
      record.resize(kWidth, ' ');
      records.push_back(record);
      at += kWidth;
    } while (at < expanded.size());
    if (!ended) break;
    start = end + 1;
  }
  return records;
}

// The words of columns 7 to 72: runs of spaces and single periods separate
// them; the first word starts in column 7 and may be empty.
std::vector<std::string> model_words(const std::string& record,
                                     std::vector<std::size_t>* starts = nullptr) {
  std::string area = record.substr(6, 66);
  std::vector<std::string> words;
  std::size_t p = 0;
  while (p < area.size()) {
    if (starts != nullptr) starts->push_back(p);
    std::string word;
    while (p < area.size() && area[p] != ' ' && area[p] != '.') word += area[p++];
    if (p < area.size()) {
      if (area[p] == '.') {
        ++p;
      } else {
        while (p < area.size() && area[p] == ' ') ++p;
      }
    }
    words.push_back(word);
  }
  return words;
}

bool is_quote(char c) {
  return c == '"' || c == '\'';
}

// The member name of a COPY line: the word after COPY, cut to the 32
// characters of a word slot unless names are kept whole.
std::string model_member_name(const std::vector<std::string>& words, bool whole) {
  std::string word = words.size() > 2 ? words[2] : "";
  if (!whole) word.resize(std::min<std::size_t>(word.size(), 32));
  if (word.empty() || !is_quote(word[0])) return word;
  std::string name;
  for (std::size_t i = 1; i < word.size() && !is_quote(word[i]); ++i) name += word[i];
  return name;
}

// Kept whole, a literal closed on its line names its member as a file name
// does: its text (a doubled quote is one), without directories, up to a
// period or a space. `at` is where the literal begins in columns 7 to 72.
std::string model_literal_member(const std::string& record, std::size_t at,
                                 const std::string& word) {
  const std::string area = record.substr(6, 66);
  const char quote = area[at];
  std::string text;
  bool closed = false;
  for (std::size_t i = at + 1; i < area.size(); ++i) {
    if (area[i] == quote) {
      if (i + 1 < area.size() && area[i + 1] == quote) {
        text += quote;
        ++i;
        continue;
      }
      closed = true;
      break;
    }
    text += area[i];
  }
  if (!closed) return model_member_name({"", "", word}, true);
  const std::size_t cut = text.find_last_of("/\\");
  if (cut != std::string::npos) text = text.substr(cut + 1);
  return text.substr(0, text.find_first_of(". "));
}

struct ModelEntry {
  std::string name;  // cut to 8 characters unless kept whole
  std::uint32_t first_line = 0;
  std::uint32_t uses = 0;
};

struct ModelScan {
  std::vector<ModelEntry> entries;  // the file's own, after `before` others
  std::size_t copies = 0;
  bool overflow = false;
};

ModelScan model_scan(const std::vector<std::string>& records, bool on_from_start, bool no_limits,
                     std::size_t before) {
  ModelScan scan;
  bool on = on_from_start;
  for (std::size_t n = 1; n <= records.size(); ++n) {
    const std::string& record = records[n - 1];
    if (record[6] == '*') continue;
    std::vector<std::size_t> starts;
    std::vector<std::string> words = model_words(record, &starts);
    std::string second = words.size() > 1 ? words[1] : "";
    std::string third = words.size() > 2 ? words[2] : "";
    if (second == "DATA" && third == "DIVISION") {
      on = true;
      continue;
    }
    if (!on || second != "COPY") continue;
    std::string name = no_limits && !third.empty() && is_quote(third[0])
                           ? model_literal_member(record, starts[2], third)
                           : model_member_name(words, no_limits);
    // A statement without a name is left out.
    if (name.empty()) continue;
    ++scan.copies;
    // A repeat of a name of the file's run is counted; the search stops at
    // a blank name, and a name cut to 8 characters is never a repeat.
    bool counted = false;
    for (ModelEntry& entry : scan.entries) {
      if (entry.name.empty()) break;
      if ((no_limits || name.size() <= 8) && entry.name == name) {
        ++entry.uses;
        counted = true;
        break;
      }
    }
    if (counted) continue;
    if (!no_limits && before + scan.entries.size() == kMemberTableSize) {
      scan.overflow = true;
      break;
    }
    if (!no_limits) name.resize(std::min<std::size_t>(name.size(), 8));
    scan.entries.push_back({name, static_cast<std::uint32_t>(n % 100000), 1});
  }
  return scan;
}

void check_reader(std::string_view bytes, std::size_t block, bool fail, std::size_t fail_after,
                  const Delivered& what, const std::vector<std::string>& records) {
  MemoryByteSource source(bytes, block);
  if (fail) source.fail_after(fail_after);
  auto reader = std::make_unique<RecordReader>();
  reader->start(source);
  WordSlots fast;
  WordSlots full;
  for (const std::string& expected : records) {
    check(reader->next() == ReadOutcome::kRecord, "a record comes for every line piece", expected);
    std::string_view record(reader->record(), kWidth);
    check_equal(record, expected, "records are the 80 columns the line rules give");
    // The shortcut classification agrees with the full split.
    split_words(reader->record(), full);
    const LineClass line = classify_line(reader->record(), fast);
    check(line == classify_words(full), "classify_line agrees with split_words", expected);
    const StatementStart& start = statement_start(line.kind);
    const std::size_t name_slot = start.name_slot();
    if (start.names_member) {
      check(fast.slot(name_slot) == full.slot(name_slot) &&
                fast.whole_word(name_slot) == full.whole_word(name_slot),
            "classify_line splits a statement up to its name", expected);
    }
    // The quick test passes over only lines the scan has nothing to do with:
    // comments, and lines of other statements that hold program text.
    if (!may_be_statement(reader->record())) {
      check(is_comment_line(reader->record()) ||
                (line.kind == LineKind::kOther && !is_blank_program_text(reader->record())),
            "may_be_statement passes over no statement and no blank line", expected);
    }
  }
  const ReadOutcome end = what.fails ? ReadOutcome::kError : ReadOutcome::kEnd;
  check(reader->next() == end, "the records end as the data does");
  check(reader->next() == end, "the end stays the end");
  check(!what.fails || !reader->error().empty(), "a failed read says why");
}

void check_scan(std::string_view bytes, std::size_t block, bool fail, std::size_t fail_after,
                bool same_patterns, bool no_limits, std::uint16_t before, const Delivered& what,
                const std::vector<std::string>& records) {
  auto tables = std::make_unique<Tables>();
  clear_tables(*tables, no_limits);
  // Entries of earlier files fill the table up to `before`.
  for (std::size_t i = 1; i <= before; ++i) tables->members.add().member_name = "EARLIER";
  TableBuilder(*tables).add_file("CURRENT.CBL", "S/CURRENT.CBL", FileKind::kProgram);
  CapturingConsole console;
  TableSinkForTest sink(*tables, console);
  ScanRules rules;
  rules.from_first_line = same_patterns;
  rules.whole_names = no_limits;
  MemoryByteSource source(bytes, block);
  if (fail) source.fail_after(fail_after);
  auto reader = std::make_unique<RecordReader>();
  const ScanOutcome outcome = scan_file(*reader, source, rules, sink);
  // As the processing loop closes the run.
  if (!outcome.stopped && outcome.had_copy) TableBuilder(*tables).close_member_run();

  const ModelScan model = model_scan(records, same_patterns, no_limits, before);
  check(outcome.stopped == model.overflow, "the scan stops exactly at a full table");
  check(outcome.stopped || outcome.had_copy == (model.copies > 0),
        "a scan tells whether it counted a COPY");
  const FileEntry& file = tables->files.at(1);
  check(tables->member_count() == before + model.entries.size(), "one entry per new name");
  check(file.first_member == (model.entries.empty() ? 0 : before + 1),
        "the file's run starts at its first entry");
  const std::size_t last = model.overflow || model.copies == 0 ? 0 : tables->member_count();
  check(file.last_member == last, "the run ends at the last entry, or 0 when stopped");
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    const MemberEntry& entry = tables->members.at(before + 1 + i);
    const std::string& name = entry.member_name;
    check(name.find(' ') == std::string::npos, "no space in a name", name);
    check(name.find('.') == std::string::npos, "no period in a name", name);
    check_equal(name, model.entries[i].name, "the names of the COPY lines");
    check(entry.first_line == model.entries[i].first_line, "the line of the first COPY");
    check(entry.use_count == model.entries[i].uses, "every COPY of a name is counted");
  }
  check_equal(console.out, model.overflow ? ">>>>> Internal Table Overflow\n" : "",
              "a full table is shown once, and nothing else");
  check(console.err.empty(), "the scan itself writes no note", console.err);
  const bool failed = what.fails && !model.overflow;
  check(outcome.read_failed == failed, "a failed read is told, and only then");
  check(!failed || !reader->error().empty(), "a failed read says why");
}

}  // namespace
}  // namespace mbrgrid::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mbrgrid::fuzz;
  // Four bytes of settings, then the file. The first: the block size (bits 0
  // to 3), a failing read (bit 4), both patterns the same (bit 5), a member
  // table nearly full of earlier files' entries (bit 6), tables without
  // limits and names kept whole (bit 7). Then where the read fails (2 bytes)
  // and how near full the table is.
  if (size < 4) return 0;
  const std::size_t block = kBlockSizes[(data[0] & 0x0F) % std::size(kBlockSizes)];
  const bool fail = (data[0] & 0x10) != 0;
  const bool same_patterns = (data[0] & 0x20) != 0;
  const bool no_limits = (data[0] & 0x80) != 0;
  const std::uint16_t before = (data[0] & 0x40) != 0 ? 4000 - data[3] % 8 : 0;
  const std::size_t fail_after = data[1] | std::size_t{data[2]} << 8;
  const std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);

  const Delivered what = delivered(bytes, fail, fail_after);
  const std::vector<std::string> records = model_records(what.bytes);
  check_reader(bytes, block, fail, fail_after, what, records);
  check_scan(bytes, block, fail, fail_after, same_patterns, no_limits, before, what, records);
  return 0;
}
