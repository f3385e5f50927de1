// The nesting view of the html answer in a real browser: a click on a
// member's heading (made by the page itself for #open=member:NAME) draws the
// member's tree and its users, a click on a program's name the tree of what
// it copies; each tree is the one the json answer of the same tree gives,
// cycles marked and a member drawn once, with hostile names, in a plain and
// in a large, sparse page.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "browser.h"
#include "e2e_support.h"
#include "json_answer.h"

namespace mbrgrid::e2e {
namespace {

// One line of a drawn tree, in the order drawn: its depth, the member, and
// member, cycle (met again on its own path) or seen (drawn before).
struct TreeLine {
  int depth = 0;
  std::string name;
  std::string kind;
  bool operator==(const TreeLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TreeLine& line) {
  return out << line.depth << " " << line.name << " " << line.kind;
}

// A name as the page shows it: control bytes as "?", a byte outside UTF-8
// as the replacement character the browser reads it as.
std::string page_shown(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c == 0x7F) {
      text += '?';
    } else if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c >= 0xC2 && c <= 0xF4 && i + 1 < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;  // whole in these trees
      text += bytes.substr(i, length);
      i += length - 1;
    } else {
      text += "\xef\xbf\xbd";
    }
  }
  return text;
}

// The json answer's nesting: each member's copies, in column order.
struct Nesting {
  std::map<std::string, std::vector<std::string>> copies;
  std::map<std::string, std::vector<std::string>> direct;  // program -> D and B members
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> users;  // program, mark

  void draw(const std::string& member, int depth, std::set<std::string>& path,
            std::set<std::string>& seen, std::vector<TreeLine>& lines) const {
    const std::string kind = path.count(member) ? "cycle" : seen.count(member) ? "seen" : "member";
    lines.push_back({depth, page_shown(member), kind});
    if (kind != "member") return;
    seen.insert(member);
    path.insert(member);
    for (const std::string& copied : copies.at(member)) draw(copied, depth + 1, path, seen, lines);
    path.erase(member);
  }
  std::vector<TreeLine> member_tree(const std::string& member) const {
    std::vector<TreeLine> lines;
    std::set<std::string> path;
    std::set<std::string> seen;
    draw(member, 0, path, seen, lines);
    return lines;
  }
  std::vector<TreeLine> program_tree(const std::string& program) const {
    std::vector<TreeLine> lines;
    std::set<std::string> path;
    std::set<std::string> seen;
    for (const std::string& member : direct.at(program)) draw(member, 0, path, seen, lines);
    return lines;
  }
};

Nesting nesting_of(const std::vector<JsonFact>& facts) {
  Nesting nesting;
  for (const JsonFact& member : facts_of(facts, "copies")) {
    nesting.copies[member[0]].assign(member.begin() + 1, member.end());
  }
  for (const JsonFact& pair : facts_of(facts, "pair")) {
    std::vector<std::string>& direct = nesting.direct[pair[0]];
    if (pair[2] == "D" || pair[2] == "B") direct.push_back(pair[1]);
  }
  for (const JsonFact& user : facts_of(facts, "user")) {
    nesting.users[user[0]].push_back({page_shown(user[1]), user[2]});
  }
  return nesting;
}

std::vector<TreeLine> drawn_tree(const std::string& document) {
  std::vector<TreeLine> lines;
  const std::size_t start = document.find("id=\"nesting-tree\"");
  const std::size_t end = document.find("</ul></div>", start);
  if (start == std::string::npos || end == std::string::npos) return lines;
  const std::string tree = document.substr(start, end - start);
  const std::regex item(
      "<li class=\"[a-z]+\" data-depth=\"([0-9]+)\" data-name=\"([^\"]*)\" "
      "data-kind=\"([a-z]+)\">");
  for (auto it = std::sregex_iterator(tree.begin(), tree.end(), item); it != std::sregex_iterator();
       ++it) {
    lines.push_back({std::stoi((*it)[1].str()), unescaped_html((*it)[2].str()), (*it)[3].str()});
  }
  return lines;
}

std::vector<std::pair<std::string, std::string>> drawn_users(const std::string& document) {
  std::vector<std::pair<std::string, std::string>> users;
  const std::regex item("<li data-program=\"([^\"]*)\" data-mark=\"([DIB])\"");
  const std::size_t start = document.find("id=\"nesting-users\"");
  if (start == std::string::npos) return users;
  const std::string list = document.substr(start, document.find("</ul>", start) - start);
  for (auto it = std::sregex_iterator(list.begin(), list.end(), item); it != std::sregex_iterator();
       ++it) {
    users.push_back({unescaped_html((*it)[1].str()), (*it)[2].str()});
  }
  return users;
}

// Every byte but letters and digits as %XX, for the address.
std::string percent_encoded(std::string_view text) {
  std::string encoded;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      encoded += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      encoded += hex;
    }
  }
  return encoded;
}

struct Click {
  std::string what;  // member or program
  std::string name;  // as the json answer has it
};

void expect_views(const Tree& tree, const std::string& page, const Nesting& nesting,
                  const std::vector<Click>& clicks) {
  for (const Click& click : clicks) {
    std::string document;
    std::string error;
    ASSERT_TRUE(rendered_document(
        tree.path(page), "open=" + click.what + ":" + percent_encoded(page_shown(click.name)),
        &document, &error))
        << error;
    EXPECT_EQ(document.find("<section class=\"nesting\" id=\"nesting\" hidden"), std::string::npos)
        << click.name;
    const std::string title = element_text(document, "nesting-title");
    if (click.what == "member") {
      EXPECT_EQ(title, "Nesting of " + page_shown(click.name));
      EXPECT_EQ(drawn_tree(document), nesting.member_tree(click.name)) << click.name;
      EXPECT_EQ(drawn_users(document), nesting.users.at(click.name)) << click.name;
    } else {
      EXPECT_EQ(title, "What " + page_shown(click.name) + " copies");
      EXPECT_EQ(drawn_tree(document), nesting.program_tree(click.name)) << click.name;
    }
  }
}

TEST(NestingView, AClickDrawsTheTreeTheJsonAnswerGivesWithHostileNames) {
  SKIP_WITHOUT_BROWSER();
  SKIP_WITHOUT_JSON_PYTHON();
  Tree tree;
  write_hostile_tree(tree);
  const std::vector<std::string> patterns = {"prog dir/*.cbl", "cpy/*.cpy"};
  ASSERT_EQ(tree.run({"--format", "html", "-o", "page.html", patterns[0], patterns[1]}).status, 0);
  ASSERT_EQ(tree.run({"--format", "json", "-o", "a.json", patterns[0], patterns[1]}).status, 0);
  std::vector<JsonFact> facts;
  std::string error;
  ASSERT_TRUE(read_json_answer(tree, "a.json", &facts, &error)) << error;
  const Nesting nesting = nesting_of(facts);
  // LOOPA is a cycle; TWICE reaches ZIP twice; A&B copies a member without
  // a file; the euro member has none; H copies hostile names.
  expect_views(tree, "page.html", nesting,
               {{"member", "LOOPA"},
                {"member", "TWICE"},
                {"member", "\xe2\x82\xacUR"},
                {"member", "A&B"},
                {"member", "ZIP"},
                {"program", "INV"},
                {"program", "H"},
                {"program", "CAFE"}});
}

TEST(NestingView, ALargePageDrawsTheTreeOfAMemberOrProgramOutOfView) {
  SKIP_WITHOUT_BROWSER();
  SKIP_WITHOUT_JSON_PYTHON();
  Tree tree;
  write_large_tree(tree);
  const std::vector<std::string> patterns = {"src/*.cbl", "cpy/*.cpy"};
  ASSERT_EQ(
      tree.run({"--no-limits", "--format", "html", "-o", "big.html", patterns[0], patterns[1]})
          .status,
      0);
  ASSERT_NE(tree.read("big.html").find("id=\"matrix-data\""), std::string::npos);
  ASSERT_EQ(
      tree.run({"--no-limits", "--format", "json", "-o", "big.json", patterns[0], patterns[1]})
          .status,
      0);
  std::vector<JsonFact> facts;
  std::string error;
  ASSERT_TRUE(read_json_answer(tree, "big.json", &facts, &error)) << error;
  // M0001 is in view, M0310 and P0300 are not.
  expect_views(
      tree, "big.html", nesting_of(facts),
      {{"member", "M0001"}, {"member", "M0310"}, {"program", "P0300"}, {"program", "P0002"}});
}

}  // namespace
}  // namespace mbrgrid::e2e
