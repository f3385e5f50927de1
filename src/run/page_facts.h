// What the html page shows beside the matrix, gathered from the run: the
// passes after the two words, the options in effect, and the notes with the
// whole lists their lines cut.
#ifndef MBRGRID_RUN_PAGE_FACTS_H_
#define MBRGRID_RUN_PAGE_FACTS_H_

#include <span>
#include <string>
#include <vector>

#include "files/process_files.h"
#include "run/options.h"
#include "scan/diagnostics.h"
#include "writers/html_writer.h"

namespace mbrgrid {

// The --programs patterns, then the --copy and --library patterns, as they
// are searched.
std::vector<HtmlPass> page_passes(const Options& options);

// The options that change the answer or the run, as a command line gives
// them (--format and -o are the page itself); empty when none is given.
std::string page_options(const Options& options);

// Each note of `said` (what the run said, in order, the usage notes, the
// library misses and the name clashes included) as a note of the page: one
// of statements not counted gets every place of them, and a note that names
// only the first names or files gets every one.
std::vector<HtmlNote> page_notes(std::span<const Diagnostic> said, const ProcessReport& report);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_PAGE_FACTS_H_
