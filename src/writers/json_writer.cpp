/*
 * Streams the whole answer as one JSON document through a single JsonWriter. The helpers each add
 * members to the object that write_json has open, so they must run between its begin and its end.
 * The program rows come first because building them also collects, per column, which programs use
 * each member; the member list later reads those collected uses. Finished text is handed to the
 * output after each row and each member, so the writer never holds the whole document.
 */
#include "writers/json_writer.h"

#include "answer/matrix_row_builder.h"
#include "answer/member_nesting.h"
#include "writers/json_text.h"

namespace mbrgrid {

namespace {

// A program's use of a member, as the member's list of users holds it.
struct Use {
  // Borrowed, not owned: write_json stores the address of the entry it looked up for the row and
  // reads it again when it writes the member list.
  const FileEntry* program = nullptr;
  // A blank stands for no use; write_json skips blanks, so a stored Use has another mark.
  char mark = ' ';
};

// Every kind other than kProgram is told as "copy".
std::string_view kind_name(FileKind kind) {
  return kind == FileKind::kProgram ? "program" : "copy";
}

// An empty list still gives its key, with [] as the value.
void add_string_list(JsonWriter& json, std::string_view key, std::span<const std::string> names) {
  json.key(key);
  json.begin_array();
  for (const std::string& name : names) json.string(name);
  json.end_array();
}

// Adds two members to the open object: "tool" for the program itself and "run" for this run and
// its options.
void add_run(JsonWriter& json, const RunReport& report) {
  const RunOptions& options = report.options;
  json.key("tool");
  json.begin_object();
  json.field("name", "mbrgrid");
  json.field("version", report.version);
  json.end_object();
  json.key("run");
  json.begin_object();
  json.field("date", report.run_date);
  json.field("output", report.title_name);
  json.field("exit_status", static_cast<std::uint64_t>(report.exit_status));
  json.key("passes");
  json.begin_array();
  for (const PassSummary& pass : report.passes) {
    json.begin_object();
    json.field("kind", kind_name(pass.kind));
    json.field("pattern", pass.pattern);
    json.flag("from_option", pass.from_option);
    json.field("files", pass.files);
    // The key is left out for a pass without a library, so a reader must not count on finding it.
    if (!pass.library.empty()) json.field("library", pass.library);
    json.end_object();
  }
  json.end_array();
  json.key("options");
  json.begin_object();
  json.flag("any_case", options.any_case);
  json.flag("sql_include", options.sql_include);
  json.flag("no_limits", options.no_limits);
  json.flag("quiet", options.quiet);
  json.flag("modern", options.modern);
  json.field("source_format", options.source_format_read);
  json.field("jobs", std::uint64_t{options.jobs});
  add_string_list(json, "members", options.members);
  json.end_object();
  json.end_object();
}

// The notes of the kinds that `list` holds, in the order said.
template <typename Add>
void add_notes_of(std::span<const Diagnostic> notes, JsonList list, Add add) {
  // Each call walks all the notes again and passes on those whose kind belongs to `list`.
  for (const Diagnostic& note : notes) {
    if (note_facts(note.kind).json_list == list) add(note);
  }
}

// Every list is written even when it is empty, so a reader can rely on each key being there. Some
// lists come from the notes, picked out by kind; the others come straight from the report or the
// answer.
void add_notes(JsonWriter& json, const Answer& answer, const RunReport& report) {
  const std::span<const Diagnostic> said = report.notes;
  json.key("notes");
  json.begin_object();
  add_string_list(json, "missing_members", report.usage.missing);
  json.key("unused_copy_files");
  json.begin_array();
  for (const FileEntry* file : report.usage.unused_files) {
    json.begin_object();
    json.field("name", file->base_name);
    json.field("file", file->path);
    json.end_object();
  }
  json.end_array();
  json.key("cycles");
  json.begin_array();
  // One inner array per cycle, holding the note's names in their order.
  add_notes_of(said, JsonList::kCycles, [&](const Diagnostic& note) {
    json.begin_array();
    for (const std::string& name : note.names) json.string(name);
    json.end_array();
  });
  json.end_array();
  json.key("uncounted_statements");
  json.begin_array();
  for (const UncountedStatement& statement : report.uncounted) {
    json.begin_object();
    json.field("kind", note_facts(uncounted_kind(statement)).json_kind);
    json.field("member", statement.name);
    json.field("file", statement.file);
    json.field("line", std::uint64_t{statement.line});
    json.end_object();
  }
  json.end_array();
  json.key("patterns_found_nothing");
  json.begin_array();
  for (const PassSummary& pass : report.passes) {
    // These passes also stand under "run" with "files" 0; here they are picked out for a reader
    // who looks only at the notes.
    if (pass.files != 0) continue;
    json.begin_object();
    json.field("kind", kind_name(pass.kind));
    json.field("pattern", pass.pattern);
    json.end_object();
  }
  json.end_array();
  add_string_list(json, "unknown_members", answer.unknown_members);
  json.key("files_not_read");
  json.begin_array();
  add_notes_of(said, JsonList::kFilesNotRead, [&](const Diagnostic& note) {
    json.begin_object();
    json.field("kind", note_facts(note.kind).json_kind);
    json.field("file", note.file);
    json.field("message", note.text);
    json.end_object();
  });
  json.end_array();
  json.key("folders_not_listed");
  json.begin_array();
  add_notes_of(said, JsonList::kFoldersNotListed,
               [&](const Diagnostic& note) { json.string(note.text); });
  json.end_array();
  json.key("library_misses");
  json.begin_array();
  for (const LibraryMiss& miss : answer.library_misses) {
    json.begin_object();
    json.field("member", miss.name);
    json.field("library", miss.library);
    json.flag("declared", miss.declared);
    json.field("file", miss.first_file);
    json.field("line", std::uint64_t{miss.first_line});
    json.end_object();
  }
  json.end_array();
  json.key("hidden_copy_files");
  json.begin_array();
  for (const HiddenFile& file : answer.name_clashes.hidden_files) {
    json.begin_object();
    json.field("file", file.path);
    json.field("hidden_by", file.winner);
    json.end_object();
  }
  json.end_array();
  json.key("shared_program_names");
  json.begin_array();
  for (const SharedProgramName& shared : answer.name_clashes.shared_names) {
    json.begin_object();
    json.field("name", shared.name);
    add_string_list(json, "files", shared.paths);
    json.end_object();
  }
  json.end_array();
  json.key("messages");
  json.begin_array();
  // Every note appears here as its readable text, including those whose facts already stand in one
  // of the lists above.
  for (const Diagnostic& note : said) json.string(said_text(note));
  json.end_array();
  json.end_object();
}

// The programs the changed files lead to, in row order, each with what
// leads there: the changed path, and for a member the member, the
// program's mark of it and for I and B the via member.
void add_changes(JsonWriter& json, const Tables& tables, const AffectedPrograms& changes) {
  json.key("changes");
  json.begin_array();
  for (const AffectedProgram& program : changes.programs) {
    json.begin_object();
    json.field("name", tables.files.at(program.file_index).base_name);
    json.field("file", program.path);
    json.key("causes");
    json.begin_array();
    for (const ChangeCause& cause : program.causes) {
      json.begin_object();
      json.field("changed", cause.changed_path);
      // Mark and via have a meaning only together with a member, so a cause without one gives just
      // the changed path.
      if (!cause.member.empty()) {
        json.field("member", cause.member);
        // A single char has no terminating NUL, so the view needs its length of 1 given.
        json.field("mark", std::string_view(&cause.mark, 1));
        if (!cause.via.empty()) json.field("via", cause.via);
      }
      json.end_object();
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
}

}  // namespace

// Needs answer.tables to be set, as it is read at once.
void write_json(const Answer& answer, const RunReport& report, OutputWriter& out) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  JsonWriter json;
  json.begin_object();
  json.field("schema", kJsonSchemaVersion);
  add_run(json, report);

  // Counted over all file entries and not over answer.rows, so the total does not shrink when the
  // answer holds fewer rows.
  std::size_t program_count = 0;
  for (const FileEntry& file : tables.files.entries()) {
    if (file.kind == FileKind::kProgram) ++program_count;
  }
  json.key("totals");
  json.begin_object();
  json.field("files", tables.file_count());
  json.field("programs", program_count);
  json.field("members", std::uint64_t{columns.count});
  json.end_object();

  // Columns are numbered from 1, so there is one slot more than columns and slot 0 stays empty: 3
  // columns need 4 slots. The size_t in the sum keeps it from wrapping in 32 bits.
  std::vector<std::vector<Use>> users(columns.count + std::size_t{1});
  json.key("programs");
  json.begin_array();
  MatrixRowBuilder builder(answer);
  // The row and `via` are declared outside the loop so that each build can use their storage
  // again; their contents hold for the current row only.
  MatrixRow row;
  std::vector<std::uint32_t> via;
  for (const std::uint32_t i : answer.rows) {
    const FileEntry& file = tables.files.at(i);
    builder.build(i, row, &via);
    json.begin_object();
    json.field("name", file.base_name);
    json.field("file", file.path);
    json.key("uses");
    json.begin_array();
    for (std::uint32_t column = 1; column <= columns.count; ++column) {
      const char mark = row.mark(column);
      if (mark == ' ') continue;
      // Filled in row order, which therefore becomes the order of "used_by" below.
      users[column].push_back(Use{&file, mark});
      json.begin_object();
      json.field("member", columns.heading(tables, column));
      json.field("mark", std::string_view(&mark, 1));
      const std::uint32_t through = via[column];
      // A D mark never gets a via. For other marks the number must name a real column: with 5
      // columns, 0 or 6 writes no "via" key, and heading is not asked for a column that does not
      // exist.
      if (mark != 'D' && through >= 1 && through <= columns.count) {
        json.field("via", columns.heading(tables, through));
      }
      json.end_object();
    }
    json.end_array();
    json.end_object();
    // The writer remembers that it is inside the array, so the next row still begins with its
    // comma although the text before it is gone.
    out.add(json.take_text());
  }
  json.end_array();

  // Indexed by column from 1, like the users; each entry is a column number that heading turns
  // into a name.
  const auto copies = member_copies(answer);
  json.key("members");
  json.begin_array();
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    json.begin_object();
    json.field("name", columns.heading(tables, column));
    // A member without a file is told as null, so the key is there for each member.
    json.field_or_null("file", columns.member_file[column]);
    json.key("copies");
    json.begin_array();
    for (std::uint32_t copied : copies[column]) json.string(columns.heading(tables, copied));
    json.end_array();
    json.key("used_by");
    json.begin_array();
    // A member that no row uses gets an empty array.
    for (const Use& use : users[column]) {
      json.begin_object();
      json.field("program", use.program->base_name);
      json.field("file", use.program->path);
      json.field("mark", std::string_view(&use.mark, 1));
      json.end_object();
    }
    json.end_array();
    json.end_object();
    out.add(json.take_text());
  }
  json.end_array();

  // The key is missing when no changes were asked about; an empty array means they were, but led
  // to no program.
  if (report.changes != nullptr) add_changes(json, tables, *report.changes);
  add_notes(json, answer, report);
  json.end_object();
  // Hands over what follows the last member, including the closing brace; without this call the
  // document would end unfinished.
  out.add(json.take_text());
}

}  // namespace mbrgrid
