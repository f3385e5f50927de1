/*
 * Sends a mix of shown lines, notes and warnings through a NoteGatheringConsole and checks three
 * results: both streams of the inner console, which must get everything unchanged, and the
 * gathered list, which must leave out progress, help text and empty lines.
 */
#include "run/note_gathering_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

TEST(NoteGatheringConsole, PassesEverythingOnAndKeepsWhatIsNotProgress) {
  CapturingConsole inner;
  NoteGatheringConsole console(inner);
  // Three pieces make one line; it is judged only at its end, where " << complete." marks it as
  // progress.
  console.show(">> A.CBL   ");
  console.show(" is processing.");
  console.show_line(" << complete.");
  console.show_line(" >>> Terget File(B.CBL   ) is not OPEN (35)-   ");
  // The overflow text ends this line before " << complete." comes, so the line is gathered, while
  // the closing text forms a progress line alone.
  console.show(">> C.CPY  is processing.");
  console.show_line(">>>>> Internal Table Overflow");
  console.show_line(" << complete.");
  console.note("error reading D.CBL: Input/output error");
  console.warn("Options:");  // not a note of ours: help text
  console.show_line("");
  console.show_on_standard_error();
  // Shown lines are gathered even after they are sent to standard error.
  console.show_line("E");

  EXPECT_EQ(inner.out,
            ">> A.CBL    is processing. << complete.\n"
            " >>> Terget File(B.CBL   ) is not OPEN (35)-   \n"
            ">> C.CPY  is processing.>>>>> Internal Table Overflow\n"
            " << complete.\n"
            "\n");
  EXPECT_EQ(inner.err,
            "mbrgrid: error reading D.CBL: Input/output error\n"
            "Options:\n"
            "E\n");
  EXPECT_EQ(console.gathered(), (std::vector<std::string>{
                                    " >>> Terget File(B.CBL   ) is not OPEN (35)-",
                                    ">> C.CPY  is processing.>>>>> Internal Table Overflow",
                                    "error reading D.CBL: Input/output error",
                                    "E",
                                }));
}

}  // namespace
}  // namespace mbrgrid
