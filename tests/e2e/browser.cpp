/*
 * Renders a local HTML file in a headless browser and picks tables and texts out of the DOM it
 * prints, using string searches instead of an HTML parser. rendered_document() yields that DOM as
 * one string, which table_in_document() and element_text() then search. A table is cut out first,
 * split into head and body, and taken apart into rows and cells by elements(). The searches count
 * on lower-case tags and double-quoted attribute values. Calls share no document state, and each
 * rendering has a temporary profile directory of its own.
 */
#include "browser.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "e2e_support.h"

namespace mbrgrid::e2e {

namespace fs = std::filesystem;

namespace {

// Long enough for a slow machine; a browser that hangs is ended.
constexpr int kBrowserSeconds = 60;

// Works in one pass and does not look again at what it has replaced, so "&amp;lt;" becomes "&lt;"
// and not "<". A reference missing from the table is kept as written.
std::string unescaped(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kReferences[] = {
      {"&amp;", "&"},   {"&lt;", "<"},  {"&gt;", ">"},
      {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\xc2\xa0"},
  };
  std::string plain;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [reference, character] : kReferences) {
        if (text.substr(i, reference.size()) == reference) {
          plain += character;
          i += reference.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) plain += text[i++];
  }
  return plain;
}

// Gives "" both for a missing attribute and for an empty one. The name must follow white space or
// start the text, so "title" is not found in "data-title". It goes into the pattern as it is, so
// it must hold no regex characters.
std::string attribute(const std::string& attributes, std::string_view name) {
  const std::regex pattern("(?:^|\\s)" + std::string(name) + "=\"([^\"]*)\"");
  std::smatch match;
  if (!std::regex_search(attributes, match, pattern)) return "";
  return unescaped(match[1].str());
}

// Accepts a bare name as well as one with a value: both hidden and hidden="" count.
bool has_attribute(const std::string& attributes, std::string_view name) {
  const std::regex pattern("(?:^|\\s)" + std::string(name) + "(?:=|\\s|$)");
  return std::regex_search(attributes, pattern);
}

std::string without_tags(std::string_view html) {
  std::string text;
  bool in_tag = false;
  for (char c : html) {
    if (c == '<') in_tag = true;
    // Standing between the two tests, this drops both brackets of a tag, while a '>' outside a tag
    // is kept.
    if (!in_tag) text += c;
    if (c == '>') in_tag = false;
  }
  // References are resolved only after the tags are gone; the other way round, "&lt;b&gt;" in a
  // cell would turn into a tag and be lost.
  return unescaped(text);
}

struct Element {
  std::string tag;
  std::string attributes;
  std::string content;
};

// The elements named one of `tags` in `html`, in their order, none nested
// in another of the same name.
std::vector<Element> elements(std::string_view html, std::vector<std::string_view> tags) {
  std::vector<Element> found;
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at)) {
    std::string_view tag;
    for (std::string_view name : tags) {
      const std::size_t after = at + 1 + name.size();
      // The character after the name must end it, so that "th" does not match "<thead>".
      if (html.substr(at + 1, name.size()) == name && after < html.size() &&
          (html[after] == '>' || html[after] == ' ')) {
        tag = name;
      }
    }
    if (tag.empty()) {
      // Closing tags and elements not asked for are stepped into, not over, so wanted elements
      // inside them are still found.
      ++at;
      continue;
    }
    const std::string close = "</" + std::string(tag) + ">";
    const std::size_t attributes_end = html.find('>', at);
    // The first closing tag of that name ends the element. For <td class="a">x</td> the attributes
    // are ' class="a"', with the leading space, and the content is "x".
    const std::size_t end = html.find(close, attributes_end);
    if (end == std::string_view::npos) break;
    const std::size_t attributes_start = at + 1 + tag.size();
    found.push_back(
        Element{std::string(tag),
                std::string(html.substr(attributes_start, attributes_end - attributes_start)),
                std::string(html.substr(attributes_end + 1, end - attributes_end - 1))});
    // The search goes on behind the closing tag, so the content is not searched for further
    // elements.
    at = end + close.size();
  }
  return found;
}

// The rows of one part of a table (thead or tbody).
void read_rows(const std::string& part, std::vector<DocumentRow>& rows, std::vector<bool>* hidden) {
  for (const Element& tr : elements(part, {"tr"})) {
    // One flag is added for each row, which keeps hidden[i] in step with rows[i] when both start
    // empty.
    if (hidden != nullptr) hidden->push_back(has_attribute(tr.attributes, "hidden"));
    DocumentRow& row = rows.emplace_back();
    for (const Element& cell : elements(tr.content, {"th", "td"})) {
      row.push_back(DocumentCell{cell.tag, attribute(cell.attributes, "class"),
                                 attribute(cell.attributes, "title"), without_tags(cell.content),
                                 has_attribute(cell.attributes, "hidden")});
    }
  }
}

// Finds only an opening tag without attributes. The result still begins with that tag, which does
// no harm because elements() steps past it; a missing part gives "" and so no rows.
std::string part_of(const std::string& table, std::string_view tag) {
  const std::size_t start = table.find("<" + std::string(tag) + ">");
  const std::size_t end = table.find("</" + std::string(tag) + ">");
  if (start == std::string::npos || end == std::string::npos || end < start) return "";
  return table.substr(start, end - start);
}

}  // namespace

std::string browser_path() {
  const char* named = std::getenv("MBRGRID_CHROMIUM");
  // An unset or empty variable selects the default path. A named path that cannot be executed
  // gives "", with no fall back to the default.
  const std::string path = named != nullptr && *named != '\0' ? named : "/usr/bin/chromium";
  return ::access(path.c_str(), X_OK) == 0 ? path : "";
}

bool rendered_document(const std::string& file, std::string_view fragment, std::string* document,
                       std::string* error, int width, int height) {
  const std::string browser = browser_path();
  if (browser.empty()) {
    *error = "no browser";
    return false;
  }
  // mkdtemp writes the name it chose over the X's, so this must be a writable array.
  char profile_template[] = "/tmp/mbrgrid-browser-XXXXXX";
  if (::mkdtemp(profile_template) == nullptr) {
    *error = "no temporary directory";
    return false;
  }
  const std::string profile = profile_template;
  std::string address = "file://" + file;
  if (!fragment.empty()) address += "#" + std::string(fragment);
  // The sandbox cannot start as root, and is kept for anyone else.
  std::string command =
      "timeout -k 5 " + std::to_string(kBrowserSeconds) + " " + shell_quoted(browser) +
      " --headless --disable-gpu --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --disable-extensions"
      " --user-data-dir=" +
      shell_quoted(profile) + (::geteuid() == 0 ? " --no-sandbox" : "") +
      " --window-size=" + std::to_string(width) + "," + std::to_string(height) + " --dump-dom " +
      shell_quoted(address) + " >" + shell_quoted(profile + "/document.html") + " 2>" +
      shell_quoted(profile + "/browser.log") + " </dev/null";
  const int status = std::system(command.c_str());
  *document = slurp(profile + "/document.html");
  // Both files lie in the profile directory, so they are read before it is removed.
  const std::string log = slurp(profile + "/browser.log");
  std::error_code ignored;
  fs::remove_all(profile, ignored);
  // A run cut off by timeout exits with a status other than 0 and fails here. So does one that
  // exits with 0 but printed nothing.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || document->empty()) {
    *error = "the browser ended with status " +
             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " + log;
    return false;
  }
  return true;
}

// The id must be the table's first attribute. An unknown id gives an empty table, which looks the
// same as a table without rows.
DocumentTable table_in_document(const std::string& document, std::string_view id) {
  DocumentTable table;
  const std::size_t start = document.find("<table id=\"" + std::string(id) + "\"");
  if (start == std::string::npos) return table;
  const std::size_t end = document.find("</table>", start);
  const std::string text = document.substr(start, end - start);
  read_rows(part_of(text, "thead"), table.head, nullptr);
  read_rows(part_of(text, "tbody"), table.body, &table.body_hidden);
  return table;
}

std::string unescaped_html(std::string_view text) {
  return unescaped(text);
}

// Reads only up to the first tag inside the element: "3 of <b>5</b>" gives "3 of ". A missing id
// gives "".
std::string element_text(const std::string& document, std::string_view id) {
  const std::regex pattern("id=\"" + std::string(id) + "\"[^>]*>([^<]*)<");
  std::smatch match;
  if (!std::regex_search(document, match, pattern)) return "";
  return unescaped(match[1].str());
}

}  // namespace mbrgrid::e2e
