// What a run says beside its answer, as data: each note of the passes and
// of the stages after them is one Diagnostic, reported to one sink that
// shows it on the console at once, exactly as the line reads there, and
// keeps it for the answers that list what the run said and for the exit
// status, which the notes imply.
#ifndef MBRGRID_SCAN_DIAGNOSTICS_H_
#define MBRGRID_SCAN_DIAGNOSTICS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace mbrgrid {

// Every note a run can give, grouped by what it does to the run's end. Each
// kind has one row in note_facts(); a switch over the kinds names every
// kind and has no default, so that the compiler names a kind forgotten.
enum class NoteKind : std::uint8_t {
  // The run ends without output.
  kNotFound,           // the line of a word's pattern that found no file
  kWordFoundNothing,   // the note that names that pattern
  kCannotWrite,        // the output could not be written
  kCannotReadChanges,  // a --changed-from list could not be read
  kOutputIsInput,      // the output is one of the files found: nothing is read
  // Something found was not read or held.
  kOptionFoundNothing,  // a --programs or --copy pattern found no file
  kOpenFailed,          // a file did not open (its line)
  kCannotOpen,          // why a file did not open (the note after its line)
  kReadFailed,          // a file could not be read to its end
  kHeldMore,            // a file grew after it was opened
  kCannotList,          // a directory the search could not list
  kFileTableFull,       // files not read for want of room
  kMemberTableFull,     // a member not recorded for want of room (its line)
  kMakeRuleLeftOut,     // a make rule make could not read back, not written
  // Said for the user; the output is complete.
  kPassedOver,           // files this tool writes, not read
  kUncountedOtherCase,   // COPY statements in other letter case
  kUncountedSqlInclude,  // EXEC SQL INCLUDE statements
  kNamelessCopy,         // statements without a member name on their line, left out (file, line)
  kLooksFreeForm,        // files read as fixed form that look free, no COPY counted (file)
  kRecursiveCopy,        // a COPY cycle cut (names: the members along it)
  kUnknownMember,        // a --member name that names no column (names: it)
  kHeadingCut,           // the heading line of the matrix cut short
  kHeadingGuard,         // a column without a member (its line)
  kSharedTarget,         // two programs whose make rules make one target
  // Said for the user; the output is complete. Names: the whole list the
  // line shows the first items of.
  kMissingMembers,         // members no copy-member file provides
  kUnusedCopyFiles,        // copy-member files no program reaches
  kLibraryMisses,          // members a COPY ... OF did not find in the library named
  kHiddenCopyFiles,        // copy-member files an earlier file of their name hides
  kSharedProgramNames,     // program names several files share
  kPathMisses,             // members written as paths, taken from another file
  kMembersInSmallLetters,  // member names that match copy-member files in capitals
  // Said of the changed files a run is asked about.
  kChangeLineWithoutPath,  // a line of a change list that is no change (file, line): status 2
  kChangedFileHidden,      // a changed member file hidden (file; names: member, winner)
  kChangedProgramDeleted,  // a deleted program, nothing to rebuild (file)
  kChangesLeadNowhere,     // changed paths that lead to no program (names: those shown)
  // Said for the user; the output is complete (continued).
  kFoundAsBoth,  // files found by a program and a copy pattern (names: their paths)
  // Said of the scan cache; the output is complete and as without it.
  kCachePassedOver,  // the cache could not be used: every file is read
  kCacheNotWritten,  // the cache could not be written anew
};

// What a run ends with, from the worst of its notes.
enum class RunStatus : std::uint8_t { kComplete, kIncomplete, kNoOutput };

// How the console shows a note.
enum class ShownAs : std::uint8_t {
  kNote,     // on standard error, after the tool's prefix
  kOwnLine,  // a line of the run's own on standard output, as it is
};

// The lists of the json answer's "notes" that hold a kind's facts.
enum class JsonList : std::uint8_t {
  kMessagesOnly,  // only its line, among "messages"
  kPatternsFoundNothing,
  kFilesNotRead,
  kFoldersNotListed,
  kUncountedStatements,
  kCycles,
  kUnknownMembers,
  kMissingMembers,
  kUnusedCopyFiles,
  kLibraryMisses,
  kHiddenCopyFiles,
  kSharedProgramNames,
};

// One kind's row: what it does to the run's end, how the console shows it,
// where the json answer lists it (and the "kind" it gives an entry there,
// if any), and how many of its names or places its line shows (0: it names
// no list; the page folds open the whole list when it is longer).
struct NoteFacts {
  RunStatus status = RunStatus::kComplete;
  ShownAs shown_as = ShownAs::kNote;
  JsonList json_list = JsonList::kMessagesOnly;
  std::string_view json_kind;
  std::size_t list_limit = 0;
};

constexpr NoteFacts note_facts(NoteKind kind) {
  using enum RunStatus;
  using enum ShownAs;
  using enum JsonList;
  // clang-format off
  switch (kind) {
    //                                     status       console   json list              json kind      list
    case NoteKind::kNotFound:              return {kNoOutput,   kOwnLine, kPatternsFoundNothing, {},            0};
    case NoteKind::kWordFoundNothing:      return {kNoOutput,   kNote,    kPatternsFoundNothing, {},            0};
    case NoteKind::kCannotWrite:           return {kNoOutput,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kCannotReadChanges:     return {kNoOutput,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kOutputIsInput:         return {kNoOutput,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kOptionFoundNothing:    return {kIncomplete, kNote,    kPatternsFoundNothing, {},            0};
    case NoteKind::kOpenFailed:            return {kIncomplete, kOwnLine, kMessagesOnly,         {},            0};
    case NoteKind::kCannotOpen:            return {kIncomplete, kNote,    kFilesNotRead,         "not_open",    0};
    case NoteKind::kReadFailed:            return {kIncomplete, kNote,    kFilesNotRead,         "read_error",  0};
    case NoteKind::kHeldMore:              return {kIncomplete, kNote,    kFilesNotRead,         "grew",        0};
    case NoteKind::kCannotList:            return {kIncomplete, kNote,    kFoldersNotListed,     {},            0};
    case NoteKind::kFileTableFull:         return {kIncomplete, kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kMemberTableFull:       return {kIncomplete, kOwnLine, kMessagesOnly,         {},            0};
    case NoteKind::kMakeRuleLeftOut:       return {kIncomplete, kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kPassedOver:            return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kUncountedOtherCase:    return {kComplete,   kNote,    kUncountedStatements,  "other_case",  1};
    case NoteKind::kUncountedSqlInclude:   return {kComplete,   kNote,    kUncountedStatements,  "sql_include", 1};
    case NoteKind::kNamelessCopy:          return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kLooksFreeForm:         return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kRecursiveCopy:         return {kComplete,   kNote,    kCycles,               {},            0};
    case NoteKind::kUnknownMember:         return {kComplete,   kNote,    kUnknownMembers,       {},            0};
    case NoteKind::kHeadingCut:            return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kHeadingGuard:          return {kComplete,   kOwnLine, kMessagesOnly,         {},            0};
    case NoteKind::kSharedTarget:          return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kMissingMembers:        return {kComplete,   kNote,    kMissingMembers,       {},            10};
    case NoteKind::kUnusedCopyFiles:       return {kComplete,   kNote,    kUnusedCopyFiles,      {},            10};
    case NoteKind::kLibraryMisses:         return {kComplete,   kNote,    kLibraryMisses,        {},            5};
    case NoteKind::kHiddenCopyFiles:       return {kComplete,   kNote,    kHiddenCopyFiles,      {},            5};
    case NoteKind::kSharedProgramNames:    return {kComplete,   kNote,    kSharedProgramNames,   {},            5};
    case NoteKind::kPathMisses:            return {kComplete,   kNote,    kMessagesOnly,         {},            5};
    case NoteKind::kMembersInSmallLetters: return {kComplete,   kNote,    kMessagesOnly,         {},            10};
    case NoteKind::kChangeLineWithoutPath: return {kIncomplete, kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kChangedFileHidden:     return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kChangedProgramDeleted: return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kChangesLeadNowhere:    return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kFoundAsBoth:           return {kComplete,   kNote,    kMessagesOnly,         {},            3};
    case NoteKind::kCachePassedOver:       return {kComplete,   kNote,    kMessagesOnly,         {},            0};
    case NoteKind::kCacheNotWritten:       return {kComplete,   kNote,    kMessagesOnly,         {},            0};
  }
  // clang-format on
  return {};  // not reached: every kind has its row above
}

struct Diagnostic {
  Diagnostic() = default;
  Diagnostic(NoteKind note_kind, std::string message, std::string about_file = {},
             std::uint32_t at_line = 0, std::vector<std::string> named = {})
      : kind(note_kind),
        text(std::move(message)),
        names(std::move(named)),
        file(std::move(about_file)),
        line(at_line) {}

  NoteKind kind = NoteKind::kPassedOver;
  // The message as the console shows it: after the tool's prefix for a
  // note, the whole line for a line of the run's own.
  std::string text;
  std::vector<std::string> names;  // the members or files it names, when it names some
  std::string file;                // the file it is about, as the console shows it
  std::uint32_t line = 0;          // the line in that file; 0: none
  // The start of the console line it continues (a line of the run's own
  // may end the line a file opened); empty: it begins its line.
  std::string line_before;
};

// True for the kinds that are lines of the run's own on the console
// (shown as they are), false for the notes (after the tool's prefix).
constexpr bool is_shown_line(NoteKind kind) {
  return note_facts(kind).shown_as == ShownAs::kOwnLine;
}
constexpr RunStatus implied_status(NoteKind kind) {
  return note_facts(kind).status;
}

// The note as one line of text, as the console showed it: the line it ends
// with its start, without trailing spaces, or the note's message with its
// control bytes read as "?".
std::string said_text(const Diagnostic& note);

class Diagnostics {
 public:
  explicit Diagnostics(Console& console) : console_(console) {}
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;

  // Shows the note on the console and keeps it.
  void report(Diagnostic note);
  // A piece of a console line: shown, and kept as the start of the line now
  // open, which a line reported next continues.
  void show(std::string_view piece) {
    console_.show(piece);
    open_line_ += piece;
  }
  // The end of the line now open, shown with the line end.
  void end_line(std::string_view end) {
    console_.show_line(end);
    open_line_.clear();
  }

  // In the order reported.
  const std::vector<Diagnostic>& notes() const { return notes_; }
  RunStatus status() const { return status_; }

 private:
  Console& console_;
  std::vector<Diagnostic> notes_;
  std::string open_line_;
  RunStatus status_ = RunStatus::kComplete;
};

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_DIAGNOSTICS_H_
