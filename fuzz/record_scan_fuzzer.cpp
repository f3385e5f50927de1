// The line reader and COPY recognition over arbitrary bytes.
//
// The bytes are read as one source file, handed out in blocks of a size the
// input chooses, perhaps with a read that fails part way. Two plain models,
// written from the rules rather than for speed, say what must come out: the
// 80-column records of the file, and the member entries that its COPY
// statements make. The reader and the scanner must agree with them exactly,
// and every member name recorded must be a name: no space before its end, no
// period.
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
#include "platform/record_reader.h"
#include "run/run_state.h"
#include "scan/name.h"
#include "scan/source_scanner.h"
#include "scan/table_ops.h"
#include "scan/word_splitter.h"
#include "support/capturing_console.h"
#include "support/memory_byte_source.h"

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
std::vector<std::string> model_words(const std::string& record) {
  std::string area = record.substr(6, 66);
  std::vector<std::string> words;
  std::size_t p = 0;
  while (p < area.size()) {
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

// The member name of a COPY whose following word is `word`.
std::string model_member_name(const std::vector<std::string>& words) {
  std::string word = words.size() > 2 ? words[2].substr(0, 32) : "";
  if (word.empty() || !is_quote(word[0])) return word;
  std::string name;
  for (std::size_t i = 1; i < word.size() && !is_quote(word[i]); ++i) name += word[i];
  return name;
}

struct ModelEntry {
  std::string name;  // 8 characters
  std::uint32_t first_line = 0;
  std::uint32_t uses = 0;
};

struct ModelScan {
  std::vector<ModelEntry> entries;  // the file's own, after `before` others
  std::size_t copies = 0;
  bool overflow = false;
};

std::string eight(std::string_view name) {
  std::string field(name.substr(0, 8));
  field.resize(8, ' ');
  return field;
}

ModelScan model_scan(const std::vector<std::string>& records, bool on_from_start,
                     std::size_t before) {
  ModelScan scan;
  bool on = on_from_start;
  for (std::size_t n = 1; n <= records.size(); ++n) {
    const std::string& record = records[n - 1];
    if (record[6] == '*') continue;
    std::vector<std::string> words = model_words(record);
    std::string second = words.size() > 1 ? words[1] : "";
    std::string third = words.size() > 2 ? words[2] : "";
    if (second == "DATA" && third == "DIVISION") {
      on = true;
      continue;
    }
    if (!on || second != "COPY") continue;
    ++scan.copies;
    std::string name = model_member_name(words);
    // A repeat of a name of the file's run is counted; the search stops at
    // a blank name, and a name longer than 8 characters is never a repeat.
    bool counted = false;
    for (ModelEntry& entry : scan.entries) {
      if (entry.name == std::string(8, ' ')) break;
      if (name.size() <= 8 && entry.name == eight(name)) {
        ++entry.uses;
        counted = true;
        break;
      }
    }
    if (counted) continue;
    if (before + scan.entries.size() == kMemberTableSize) {
      scan.overflow = true;
      break;
    }
    scan.entries.push_back({eight(name), static_cast<std::uint32_t>(n % 100000), 1});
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
    LineKind kind = classify_line(reader->record(), fast);
    check(kind == classify_words(full), "classify_line agrees with split_words", expected);
    if (kind == LineKind::kCopy) {
      check(fast.slot(3) == full.slot(3), "classify_line splits a COPY line fully", expected);
    }
  }
  const ReadOutcome end = what.fails ? ReadOutcome::kError : ReadOutcome::kEnd;
  check(reader->next() == end, "the records end as the data does");
  check(reader->next() == end, "the end stays the end");
  check(!what.fails || !reader->error().empty(), "a failed read says why");
}

void check_scan(std::string_view bytes, std::size_t block, bool fail, std::size_t fail_after,
                bool same_patterns, std::uint16_t before, const Delivered& what,
                const std::vector<std::string>& records) {
  auto state = std::make_unique<RunState>();
  Tables& tables = state->tables;
  clear_tables(tables);
  // Entries of earlier files fill the table up to `before`.
  for (std::size_t i = 1; i <= before; ++i) tables.members.at(i).member_name = make_name("EARLIER");
  tables.member_count = before;
  add_file_entry(tables, "CURRENT.CBL", false);
  state->copy_pattern = "C/*.CPY";
  state->pass_pattern = same_patterns ? state->copy_pattern : "S/*.CBL";
  state->input_file_name = "CURRENT.CBL";
  CapturingConsole console;
  MemoryByteSource source(bytes, block);
  if (fail) source.fail_after(fail_after);
  scan_file(*state, console, source);

  const ModelScan model = model_scan(records, same_patterns, before);
  const FileEntry& file = tables.files.at(1);
  check(tables.member_count == before + model.entries.size(), "one entry per new name");
  check(file.first_member == (model.entries.empty() ? 0 : before + 1),
        "the file's run starts at its first entry");
  const std::size_t last = model.overflow || model.copies == 0 ? 0 : tables.member_count;
  check(file.last_member == last, "the run ends at the last entry, or 0 when stopped");
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    const MemberEntry& entry = tables.members.at(before + 1 + i);
    std::string_view name = trimmed(entry.member_name);
    check(name.find(' ') == std::string_view::npos, "no space before the end of a name", name);
    check(name.find('.') == std::string_view::npos, "no period in a name", name);
    check_equal(view(entry.member_name), model.entries[i].name, "the names of the COPY lines");
    check(entry.first_line == model.entries[i].first_line, "the line of the first COPY");
    check(entry.use_count == model.entries[i].uses, "every COPY of a name is counted");
  }
  check_equal(console.out, model.overflow ? ">>>>> Internal Table Overflow\n" : "",
              "a full table is shown once, and nothing else");
  const bool warned = what.fails && !model.overflow;
  check(console.err.empty() != warned, "a failed read is warned about once", console.err);
}

}  // namespace
}  // namespace mbrgrid::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mbrgrid::fuzz;
  // Four bytes of settings, then the file. The first: the block size (bits 0
  // to 3), a failing read (bit 4), both patterns the same (bit 5), a member
  // table nearly full of earlier files' entries (bit 6). Then where the read
  // fails (2 bytes) and how near full the table is.
  if (size < 4) return 0;
  const std::size_t block = kBlockSizes[(data[0] & 0x0F) % std::size(kBlockSizes)];
  const bool fail = (data[0] & 0x10) != 0;
  const bool same_patterns = (data[0] & 0x20) != 0;
  const std::uint16_t before = (data[0] & 0x40) != 0 ? 4000 - data[3] % 8 : 0;
  const std::size_t fail_after = data[1] | std::size_t{data[2]} << 8;
  const std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);

  const Delivered what = delivered(bytes, fail, fail_after);
  const std::vector<std::string> records = model_records(what.bytes);
  check_reader(bytes, block, fail, fail_after, what, records);
  check_scan(bytes, block, fail, fail_after, same_patterns, before, what, records);
  return 0;
}
