// What a run says beside its answer, as data: each note of the passes and
// of the stages after them is one Diagnostic, reported to one sink that
// shows it on the console at once, exactly as the line reads there, and
// keeps it for the answers that list what the run said and for the exit
// status, which the notes imply.
#ifndef MBRGRID_SCAN_DIAGNOSTICS_H_
#define MBRGRID_SCAN_DIAGNOSTICS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace mbrgrid {

enum class NoteKind : std::uint8_t {
  // The run ends without output.
  kNotFound,           // the line of a word's pattern that found no file
  kWordFoundNothing,   // the note that names that pattern
  kCannotWrite,        // the output could not be written
  kCannotReadChanges,  // a --changed-from list could not be read
  // Something found was not read or held.
  kOptionFoundNothing,  // a --programs or --copy pattern found no file
  kOpenFailed,          // a file did not open (its line)
  kReadFailed,          // a file could not be read to its end
  kHeldMore,            // a file grew after it was opened
  kFileTableFull,       // files not read for want of room
  kMemberTableFull,     // a member not recorded for want of room (its line)
  // Said for the user; the output is complete.
  kPassedOver,           // files this tool writes, not read
  kUncountedOtherCase,   // COPY statements in other letter case
  kUncountedSqlInclude,  // EXEC SQL INCLUDE statements
  kRecursiveCopy,        // a COPY cycle cut (names: the members along it)
  kUnknownMember,        // a --member name that names no column (names: it)
  kMissingMembers,       // members no copy-member file provides
  kUnusedCopyFiles,      // copy-member files no program reaches
  kHeadingCut,           // the heading line of the matrix cut short
  kHeadingGuard,         // a column without a member (its line)
  kSharedTarget,         // two programs whose make rules make one target
  // Something found was not read or held (continued).
  kCannotOpen,       // why a file did not open (the note after its line)
  kCannotList,       // a directory the search could not list
  kMakeRuleLeftOut,  // a make rule make could not read back, not written
  // The run ends without output (continued).
  kOutputIsInput,  // the output is one of the files found: nothing is read
  // Said for the user; the output is complete (continued). Names: the
  // whole list the line shows the first items of.
  kLibraryMisses,       // members a COPY ... OF did not find in the library named
  kHiddenCopyFiles,     // copy-member files an earlier file of their name hides
  kSharedProgramNames,  // program names several files share
  // Said of the changed files a run is asked about.
  kChangeLineWithoutPath,  // a line of a change list without its paths (file, line)
  kChangedFileHidden,      // a changed member file hidden (file; names: member, winner)
  kChangedProgramDeleted,  // a deleted program, nothing to rebuild (file)
  kChangesLeadNowhere,     // changed paths that lead to no program (names: them all)
  // Said for the user; the output is complete (continued).
  kNamelessCopy,   // statements without a member name on their line, left out (file, line)
  kLooksFreeForm,  // files read as fixed form that look free, and no COPY counted (file)
};

// What a run ends with, from the worst of its notes.
enum class RunStatus : std::uint8_t { kComplete, kIncomplete, kNoOutput };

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
bool is_shown_line(NoteKind kind);
RunStatus implied_status(NoteKind kind);

// The note as one line of text, as the console showed it: the line it ends
// with its start, without trailing spaces, or the note's message with its
// line ends read as "?".
std::string said_text(const Diagnostic& note);

class Diagnostics {
 public:
  explicit Diagnostics(Console& console) : console_(console) {}
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;

  // Shows the note on the console and keeps it.
  void report(Diagnostic note);
  // The start of the console line now open, which a line reported next
  // continues; the line is told ended by line_ended() or by that line.
  void line_opened(std::string start) { open_line_ = std::move(start); }
  void line_ended() { open_line_.clear(); }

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
