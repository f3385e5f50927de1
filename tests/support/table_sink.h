// The member table as the processing loop fills it from a scan, for tests,
// fuzzers and benchmarks: each statement that counts recorded for the
// current file, the overflow line shown when the table is full.
#ifndef MBRGRID_TESTS_SUPPORT_TABLE_SINK_H_
#define MBRGRID_TESTS_SUPPORT_TABLE_SINK_H_

#include "platform/console.h"
#include "scan/source_scanner.h"
#include "scan/table_ops.h"
#include "scan/tables.h"

namespace mbrgrid {

class TableSinkForTest : public StatementSink {
 public:
  TableSinkForTest(Tables& tables, Console& console) : builder_(tables), console_(console) {}

  bool member(const Statement& statement) override {
    if (!builder_.record_member(statement.member, statement.line_no)) return true;
    console_.show_line(kTableOverflowLine);
    return false;
  }
  void uncounted(Uncounted, const Statement&) override {}

 private:
  TableBuilder builder_;
  Console& console_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_TABLE_SINK_H_
