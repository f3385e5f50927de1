// The files of a run's passes, found before any is read: for each pass, its
// pattern and rules and its files in scan order, each with the path it is
// opened by and the name the console shows. The passes are the first word's
// program pass, one for each --programs pattern, the second word's copy pass
// and one for each --copy or --library pattern, in that order.
#ifndef MBRGRID_FILES_PASS_LIST_H_
#define MBRGRID_FILES_PASS_LIST_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/process_files.h"
#include "platform/file_system.h"
#include "scan/tables.h"

namespace mbrgrid {

struct PassFile {
  std::string name;        // the file name as the search reports it
  std::string shown_name;  // its directory below a "**", then the name
  std::string path;        // the path it is opened by
  // With copy patterns of the programs' folders: the folder list its COPY
  // statements search first (see PassList::folder_lists); 0: none.
  std::uint32_t folder_list = 0;
  // A copy-member file that only a pattern of the programs' folders found.
  bool folder_only = false;
};

// Where a file is listed: its pass and its place in the pass's files.
struct FileRef {
  std::size_t pass = 0;
  std::size_t file = 0;
};

struct Pass {
  std::string_view pattern;
  std::string_view library;  // a --library pass's library name, in capitals
  FileKind kind = FileKind::kProgram;
  bool from_option = false;           // --programs or --copy: finding nothing does not end the run
  bool from_first_line = false;       // COPY statements are looked for from the first line
  bool found_any = false;             // the pattern found a file that is not this tool's
  std::vector<std::string> unlisted;  // directories it could not list, "PATH: reason"
  std::vector<PassFile> files;        // in scan order, those already found left out
  std::size_t excluded = 0;           // files found that --exclude leaves out
  // A --library pass: the paths of the files it found that an earlier pass
  // had found, as that pass found them; they are in the library too.
  std::vector<std::string> found_before;
  // When it found nothing to read: why, where the search can tell (a
  // pattern with wildcards in its folders, or every file excluded).
  std::string nothing_found_reason;
};

struct PassList {
  std::vector<Pass> passes;
  // Files passed over as this tool's: a name ending in .MUG, or the output
  // when it begins as this tool's answers do.
  std::size_t passed_over = 0;
  // The first file found that is the output though it does not begin as an
  // answer of this tool, as the console names it; empty when there is none.
  std::string output_input;
  // The first file found that is the --cache file, as the console names it:
  // the cache is then neither read nor written, so that no input is lost.
  std::string cache_input;
  // The paths of the files found by a program pattern and by a copy pattern
  // of another text, in the order of the program passes; with copies_win
  // they are left out of the program passes.
  std::vector<std::string> found_as_both;
  // With copy patterns of the programs' folders ("{dir}"): the folders of
  // the programs in the order of their first program, each with its list,
  // and from 1 each list's copy-member files, in search order: those the
  // patterns found for the folder, in the order of the patterns.
  std::vector<std::pair<std::string, std::uint32_t>> program_folders;
  std::vector<std::vector<FileRef>> folder_lists;
  std::size_t file_count() const;
};

// Searches every pattern of `request`. A file that an earlier pass of the
// same kind found (the same FileId) is left out of a later one; a file that
// an exclude pattern finds (see pattern_finds) is in no pass. A file found
// by a program pattern and a copy pattern is in both passes, unless
// copies_win and the two patterns differ: then it is a copy member only.
// A copy pattern holding "{dir}" is searched once for each folder of the
// program files, as pattern_for_folder reads it (see folder_lists).
PassList list_passes(const ProcessRequest& request, FileSystem& files);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_PASS_LIST_H_
