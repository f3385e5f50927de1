// What tells that a run the scan cache remembers (RunMemo) may be shown
// again: the key of its listing, its output in place, and every file
// finding what it found then.
#ifndef MBRGRID_FILES_REMEMBERED_FILES_H_
#define MBRGRID_FILES_REMEMBERED_FILES_H_

#include <span>
#include <string>
#include <string_view>

#include "files/pass_list.h"
#include "files/scan_cache.h"
#include "platform/file_system.h"
#include "scan/source_scanner.h"

namespace mbrgrid {

// The key a run is remembered by: what it was asked (`run_key`), then what
// its listing found, to the byte: every pass, its files and their names,
// the folders not listed, the files passed over, the folder lists.
std::string memo_key(std::string_view run_key, const PassList& list);

// True when the output the remembered run left is in place: to standard
// output when `output_path` is empty; else the file there, with the stamp
// it had then, a stamp old enough to be trusted.
bool output_in_place(const RunMemo& memo, std::string_view output_path, FileSystem& files,
                     const ScanCache& cache);

// True when every file listed finds what the remembered run found in it:
// its stamp the one kept and trusted, or, read again under its pass's
// `rules` on `jobs` threads, the same statements. At the first file that
// finds otherwise the rest are not read. The files read again are kept
// with their new stamps (*keep_again) when they come to a quarter of the
// cache's bytes; fewer are cheaper to read again next time than a cache to
// write.
bool finds_as_remembered(const PassList& list, std::span<const ScanRules> rules, unsigned jobs,
                         FileSystem& files, ScanCache& cache, bool* keep_again);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_REMEMBERED_FILES_H_
