// The formed output name on the real file system: backslashes read as
// slashes, the matrix put in place under that name.
#include "run/output_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "answer/answer.h"
#include "platform/file_system_posix.h"
#include "scan/table_ops.h"
#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/temp_directory_posix.h"
#include "writers/output_writer.h"

namespace mbrgrid {
namespace {

namespace fs = std::filesystem;

// Writes a csv matrix for one program into a real temporary directory, to show that a name formed
// with backslashes ends up as a file in a subdirectory. The title keeps the backslashes, while the
// writer is handed the path with slashes.
TEST(PosixOutputNameTest, TheMatrixGoesToItsNameWithSlashes) {
  TempDirectory tree;
  ASSERT_TRUE(tree.ok());
  FileSystem& files = system_file_system();
  auto tables = std::make_unique<Tables>();
  clear_tables(*tables, false);
  TableBuilder(*tables).add_file("PGA.CBL", "PGA.CBL", FileKind::kProgram);
  fs::create_directory(tree.path("src"));
  // An older matrix already stands under the name, so the read at the end shows that it was
  // replaced and not added to.
  tree.write("src/PG.MUG", "previous\r\n");
  const std::string output_file_name = tree.root() + "\\src\\PG.MUG";
  CapturingConsole console;
  OutputWriter out(files, output_file_path(output_file_name));
  const Answer answer = answer_for_test(*tables, console);
  RunReport facts;
  facts.title_name = output_file_name;
  facts.run_date = "240305";
  ASSERT_TRUE(write_answer_for_test("csv", answer, facts, out, console)) << console.err;
  EXPECT_EQ(tree.read("src/PG.MUG"), output_file_name + ",240305,001,000\r\n\r\nPGA\r\n");
}

}  // namespace
}  // namespace mbrgrid
