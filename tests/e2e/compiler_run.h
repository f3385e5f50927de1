// GnuCOBOL's preprocessor as the truth of what a program includes: the
// files its #line markers name, for the tests that hold the tool to it.
#ifndef MBRGRID_TESTS_E2E_COMPILER_RUN_H_
#define MBRGRID_TESTS_E2E_COMPILER_RUN_H_

#include <string>
#include <string_view>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {

// Whether cobc is on the PATH.
bool have_compiler();

// The files `cobc -E OPTIONS PROGRAM` includes, run in `folder` of the
// tree: their paths from the tree's root, normalised, sorted, each once;
// the program itself left out. `options` are passed as written (quote
// what needs it).
std::vector<std::string> compiler_includes(const Tree& tree, std::string_view folder,
                                           std::string_view options, std::string_view program);

}  // namespace mbrgrid::e2e

#endif  // MBRGRID_TESTS_E2E_COMPILER_RUN_H_
