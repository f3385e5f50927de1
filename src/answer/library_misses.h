// The members that COPY X OF L looked for in a library that does not hold
// them (or that the run does not declare): each was looked for as an
// unqualified COPY looks, and the user is told where the statement stands.
// The same for the members a COPY wrote as a path (or IN a folder) that are
// not where a compiler looks for them, when another file was taken.
#ifndef MBRGRID_ANSWER_LIBRARY_MISSES_H_
#define MBRGRID_ANSWER_LIBRARY_MISSES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/diagnostics.h"
#include "scan/member_files.h"
#include "scan/tables.h"

namespace mbrgrid {

struct LibraryMiss {
  std::string name;
  std::string library;
  bool declared = false;   // some --library has the name
  std::string first_file;  // the path of the file of the first such statement
  std::uint32_t first_line = 0;
};

// Each member and library once, in the order the statements were read.
std::vector<LibraryMiss> library_misses(const Tables& tables, const MemberFiles& member_files);

// Each miss as the note shows it: "NAME OF LIBRARY (first in PATH, line N)".
std::vector<std::string> library_miss_items(const std::vector<LibraryMiss>& misses);

// The items a console note shows before "and N more".
inline constexpr std::size_t kLibraryMissesShown = note_facts(NoteKind::kLibraryMisses).list_limit;

// The note, its line showing the first members and its names every one;
// none when the list is empty.
std::vector<Diagnostic> library_miss_notes(const std::vector<LibraryMiss>& misses);

struct PathMiss {
  std::string written;  // as the COPY wrote it: "sub/rec.cpy" IN "lib"
  std::string taken;    // the path of the file taken instead
  std::string first_file;
  std::uint32_t first_line = 0;
};

// Each statement form and file taken once, in the order read.
std::vector<PathMiss> path_misses(const Tables& tables, const MemberFiles& member_files);

// Each as the note shows it: "WRITTEN (TAKEN; first in PATH, line N)".
std::vector<std::string> path_miss_items(const std::vector<PathMiss>& misses);

// The note of the list, as library_miss_notes; none when it is empty.
std::vector<Diagnostic> path_miss_notes(const std::vector<PathMiss>& misses);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_LIBRARY_MISSES_H_
