// A page rendered by a real browser, for the tests of the html answer:
// Debian's chromium, headless, with a profile of its own in a temporary
// directory, bounded in time. The document comes back as the browser holds
// it after the page's script ran, and is read back into a table.
#ifndef MBRGRID_TESTS_E2E_BROWSER_H_
#define MBRGRID_TESTS_E2E_BROWSER_H_

#include <string>
#include <string_view>
#include <vector>

namespace mbrgrid::e2e {

// The browser's path (MBRGRID_CHROMIUM, or /usr/bin/chromium), or empty when
// there is none to run.
std::string browser_path();

#define SKIP_WITHOUT_BROWSER()                                                          \
  if (browser_path().empty())                                                           \
  GTEST_SKIP() << "no headless browser: install Debian's chromium (scripts/test does) " \
                  "or name one in MBRGRID_CHROMIUM"

// The document of the page at `file` (an absolute path; `fragment` is added
// to its address after "#") once its script ran, in a window `width` x
// `height`. False, with *error saying why, when the browser failed or did
// not finish in time.
bool rendered_document(const std::string& file, std::string_view fragment, std::string* document,
                       std::string* error, int width = 1100, int height = 700);

// One cell of a table as the document holds it.
struct DocumentCell {
  std::string tag;    // th or td
  std::string klass;  // the class attribute
  std::string title;  // the title attribute, character references read
  std::string text;   // the text, tags left out and character references read
  bool hidden = false;
};
using DocumentRow = std::vector<DocumentCell>;

struct DocumentTable {
  std::vector<DocumentRow> head;
  std::vector<DocumentRow> body;
  std::vector<bool> body_hidden;  // by body row: the row is hidden
};

// The table of id `id` in `document`; empty when there is none.
DocumentTable table_in_document(const std::string& document, std::string_view id);

// The text of the element of id `id`, character references read.
std::string element_text(const std::string& document, std::string_view id);

// `text` with its character references read.
std::string unescaped_html(std::string_view text);

}  // namespace mbrgrid::e2e

#endif  // MBRGRID_TESTS_E2E_BROWSER_H_
