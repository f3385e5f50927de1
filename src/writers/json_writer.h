// The json answer: everything the run knows, as one JSON document for
// tools, laid out as docs/mbrgrid-answer.schema.json describes it.
#ifndef MBRGRID_WRITERS_JSON_WRITER_H_
#define MBRGRID_WRITERS_JSON_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answer/affected_programs.h"
#include "answer/answer.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// The version of the document's layout, its "schema" field: raised when a
// field changes its meaning or goes; new fields keep it.
inline constexpr std::uint64_t kJsonSchemaVersion = 1;

struct JsonPass {
  std::string_view pattern;
  FileKind kind = FileKind::kProgram;
  bool from_option = false;  // --programs or --copy
  std::size_t files = 0;     // the files it found to read
  std::string_view library;  // a --library pass's library name; empty for others
};

struct JsonUncounted {
  bool sql_include = false;
  std::string_view member;
  std::string_view file;
  std::uint32_t line = 0;
};

// A file found but not read to its end, or a folder the search could not
// list, with the note that says why.
struct JsonNotRead {
  std::string_view kind;  // not_open, read_error, grew; for a folder not_listed
  std::string_view file;  // as the console shows it; empty for a folder
  std::string_view message;
};

// What the run knows beside the tables.
struct JsonRun {
  std::string_view version;
  std::string_view run_date;  // yymmdd
  std::string_view output;    // the output, as the title line of the matrix names it
  int exit_status = 0;
  std::span<const JsonPass> passes;
  // The options in effect.
  bool any_case = false;
  bool sql_include = false;
  bool no_limits = false;
  bool quiet = false;
  bool modern = false;  // COPY statements over several lines
  // The source form read: fixed, variable, free or auto.
  std::string_view source_format = "fixed";
  unsigned jobs = 1;
  std::span<const std::string> members_asked;  // --member
  // The notes of the run, in full.
  std::span<const std::vector<std::string>> cycles;
  std::span<const JsonUncounted> uncounted;
  std::span<const JsonNotRead> not_read;
  std::span<const std::string> unknown_members;  // --member names that name no member used
  std::span<const std::string> uncounted_names;  // in capitals, for the unused files
  std::span<const std::string> system_names;     // --system matches, never missing
  // Every line the run said beside its progress lines, in order.
  std::span<const std::string> messages;
};

// Writes into `out`, open, the document: the run
// and its options, every program row with every member it uses (its mark,
// and for I and B the via member, as the pairs answer gives it), every
// member of the matrix with its file, the members it copies and the programs
// that use it, and every note in full. Always the whole matrix: --member is
// told among the options. With `changes` (asked about changed files), the
// programs they lead to, each with every changed path that leads there.
void write_json(const Answer& answer, const JsonRun& run, const AffectedPrograms* changes,
                OutputWriter& out);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_JSON_WRITER_H_
