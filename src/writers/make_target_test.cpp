/*
 * Checks the filling of target templates and the messages for templates that are refused. The
 * entries are built by hand with a path and a shown name, so no files are read.
 */
#include "writers/make_target.h"

#include <gtest/gtest.h>

#include <string>

namespace mbrgrid {
namespace {

TEST(MakeTargetTest, PlaceholdersTakeThePathTheNameAndTheShownName) {
  // The path and the shown name are set apart on purpose: {name} gives "pay" from the path, while
  // {NAME} gives "PAY" from base_name. Only the last extension goes, so a.b/c.d.cbl gives
  // a.b/c.d.o.
  const struct {
    std::string_view target;
    std::string_view path;
    std::string_view base_name;
    std::string_view expected;
  } cases[] = {
      // The default is the object file beside the program file.
      {kDefaultMakeTarget, "src/pay.cbl", "PAY", "src/pay.o"},
      {kDefaultMakeTarget, "src.d/PAY", "PAY", "src.d/PAY.o"},
      {kDefaultMakeTarget, "a.b/c.d.cbl", "C", "a.b/c.d.o"},
      {"obj/{name}.o", "app/batch/pay.cbl", "PAY", "obj/pay.o"},
      {"obj/{name}.o", "pay", "PAY", "obj/pay.o"},
      {"$(OBJDIR)/{NAME}.obj", "src/pay.cbl", "PAY", "$(OBJDIR)/PAY.obj"},
      {"{name}{name}", "s/ab.cbl", "AB", "abab"},
      {"lib.a({name}.o)", "s/x.cbl", "X", "lib.a(x.o)"},
      {"plain", "s/x.cbl", "X", "plain"},
      // The names put in are make paths; the template's own text stands as
      // it is.
      {"out dir/{path}.o", "my src/p#1$.cbl", "P#1$", "out dir/my\\ src/p\\#1$$.o"},
      {"{NAME}$$", "s/a b.cbl", "A B", "A\\ B$$"},
  };
  for (const auto& c : cases) {
    std::string error;
    // Filling requires a template that passes the check, so a failure here ends the test before
    // anything is filled.
    ASSERT_TRUE(check_make_target(c.target, &error)) << c.target << ": " << error;
    FileEntry file;
    file.path = c.path;
    file.base_name = c.base_name;
    // Text already in the line must survive, as the target is appended to it.
    std::string line = "before ";
    append_make_target(line, c.target, file);
    EXPECT_EQ(line, "before " + std::string(c.expected)) << c.target << " " << c.path;
  }
}

TEST(MakeTargetTest, ABraceMustBeginAPlaceholder) {
  // In "{name}.o{" the first brace passes and the last is reported alone. In "{{name}}" the outer
  // brace fails first, and the piece ends at the first closing brace, which gives "{{name}".
  const struct {
    std::string_view target;
    std::string_view error;
  } cases[] = {
      {"{dir}/{name}.o", "'{dir}' is none of {path}, {name} and {NAME}"},
      {"{name}.o{", "'{' is none of {path}, {name} and {NAME}"},
      {"{Name}", "'{Name}' is none of {path}, {name} and {NAME}"},
      {"{path", "'{path' is none of {path}, {name} and {NAME}"},
      {"{{name}}", "'{{name}' is none of {path}, {name} and {NAME}"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(check_make_target(c.target, &error)) << c.target;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace mbrgrid
