// What the html page shows beside the matrix, derived from the run's
// report: the passes after the two words, the options in effect, and the
// notes with the whole lists their lines cut.
#ifndef MBRGRID_WRITERS_HTML_FACTS_H_
#define MBRGRID_WRITERS_HTML_FACTS_H_

#include <span>
#include <string>
#include <vector>

#include "answer/run_report.h"
#include "scan/diagnostics.h"
#include "writers/html_writer.h"

namespace mbrgrid {

// The passes of the --programs patterns, then those of the --copy and
// --library patterns, as they were searched.
std::vector<HtmlPass> page_passes(std::span<const PassSummary> passes);

// The options in effect as a command line gives them; empty when none is
// given.
std::string page_options(const RunOptions& options);

// Each note of `said` (what the run said, in order, the usage notes, the
// library misses and the name clashes included) as a note of the page: one
// of statements not counted gets every place of them, and a note that names
// only the first names or files gets every one.
std::vector<HtmlNote> page_notes(std::span<const Diagnostic> said,
                                 std::span<const UncountedStatement> uncounted);

// The whole page's facts.
HtmlPage html_page(const RunReport& report);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_HTML_FACTS_H_
