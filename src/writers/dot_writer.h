// The dot answer: the nesting graph in Graphviz's DOT language, a node for
// each program and each member, an edge for each COPY: program to the
// members it copies directly, member to the members its file copies.
#ifndef MBRGRID_WRITERS_DOT_WRITER_H_
#define MBRGRID_WRITERS_DOT_WRITER_H_

#include "answer/answer.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// Writes into `out`, open, one digraph. Nodes
// are named p1, p2, ... (programs in table order) and m1, m2, ... (members
// by column); the names and files are their quoted labels and tooltips, so
// any name is safe. A member without a copy-member file is drawn dashed.
// When only some columns are kept (--member), the graph narrows to those
// members, what they copy down to the end, the members that lead to them,
// and the programs that use them.
void write_dot(const Answer& answer, OutputWriter& out);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_DOT_WRITER_H_
