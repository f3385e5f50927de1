// The json answer: everything the run knows, as one JSON document for
// tools, laid out as docs/mbrgrid-answer.schema.json describes it.
#ifndef MBRGRID_WRITERS_JSON_WRITER_H_
#define MBRGRID_WRITERS_JSON_WRITER_H_

#include <cstdint>

#include "answer/answer.h"
#include "answer/run_report.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// The version of the document's layout, its "schema" field: raised when a
// field changes its meaning or goes; new fields keep it.
inline constexpr std::uint64_t kJsonSchemaVersion = 1;

// Writes into `out`, open, the document: the run and its options (from
// `report`), every program row with every member it uses (its mark, and for
// I and B the via member, as the pairs answer gives it), every member of the
// matrix with its file, the members it copies and the programs that use it,
// and every note in full, each in the list its kind names. Always the whole matrix: --member is
// told among the options. Asked about changed files, the programs they lead
// to, each with every changed path that leads there.
void write_json(const Answer& answer, const RunReport& report, OutputWriter& out);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_JSON_WRITER_H_
