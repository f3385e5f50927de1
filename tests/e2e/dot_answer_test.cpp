// The dot answer end to end: Graphviz's dot reads and renders it, names of
// every kind included, and the edges of the drawing are the COPY statements:
// a program to each member the pairs answer marks D or B, a member to each
// member the json answer says it copies; --member narrows the graph to the
// member, its nesting, what leads to it and the programs that use it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "background_run.h"
#include "e2e_support.h"
#include "json_answer.h"

namespace mbrgrid::e2e {
namespace {

const char kDot[] = "/usr/bin/dot";

#define SKIP_WITHOUT_DOT()       \
  if (::access(kDot, X_OK) != 0) \
  GTEST_SKIP() << "no dot: install Debian's graphviz (scripts/test does)"

// An edge by the labels of its ends, each with "program " or "member " before it.
using Edge = std::pair<std::string, std::string>;

std::string xml_text(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      plain += text[i++];
      continue;
    }
    const std::size_t end = text.find(';', i);
    const std::string_view entity = text.substr(i + 1, end - i - 1);
    static const std::map<std::string_view, std::string_view> kNamed = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    if (entity[0] == '#') {
      const unsigned long code = std::stoul(std::string(entity.substr(1)));
      if (code < 0x80) {
        plain += static_cast<char>(code);
      } else if (code < 0x800) {
        plain += static_cast<char>(0xC0 | (code >> 6));
        plain += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        plain += static_cast<char>(0xE0 | (code >> 12));
        plain += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        plain += static_cast<char>(0x80 | (code & 0x3F));
      }
    } else {
      plain += kNamed.at(entity);
    }
    i = end + 1;
  }
  return plain;
}

// A name as the drawing shows it: a byte outside UTF-8 as the character of
// its value, a control byte as its picture (U+2400 on, U+2421 for DEL).
std::string shown(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool utf8_lead = c >= 0xC2 && c <= 0xF4;
    const bool continued =
        i + 1 < bytes.size() && (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80;
    if (c < 0x20 || c == 0x7F) {
      const unsigned picture = c == 0x7F ? 0x2421 : 0x2400 + c;
      text += static_cast<char>(0xE0 | (picture >> 12));
      text += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (picture & 0x3F));
    } else if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (utf8_lead && continued) {
      // The test's names hold whole sequences only.
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      text += bytes.substr(i, length);
      i += length - 1;
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

struct Drawing {
  std::map<std::string, std::string> labels;  // node name -> "program X" or "member X"
  std::set<Edge> edges;
};

// The nodes and edges of the SVG that dot drew.
Drawing drawing_of(const std::string& svg) {
  Drawing drawing;
  const std::regex node(
      "<g id=\"node[0-9]+\" class=\"node\">\\s*<title>([^<]*)</title>[\\s\\S]*?<text[^>]*>([^<]*)"
      "</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), node); it != std::sregex_iterator();
       ++it) {
    const std::string name = (*it)[1].str();
    drawing.labels[name] = (name[0] == 'p' ? "program " : "member ") + xml_text((*it)[2].str());
  }
  const std::regex edge("<g id=\"edge[0-9]+\" class=\"edge\">\\s*<title>([^<]*)</title>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), edge); it != std::sregex_iterator();
       ++it) {
    const std::string title = xml_text((*it)[1].str());
    const std::size_t arrow = title.find("->");
    drawing.edges.insert(
        {drawing.labels[title.substr(0, arrow)], drawing.labels[title.substr(arrow + 2)]});
  }
  return drawing;
}

// The edges the other answers tell: programs to the members they copy
// directly, members to the members they copy.
std::set<Edge> told_edges(const std::vector<JsonFact>& pairs, const std::vector<JsonFact>& copies) {
  std::set<Edge> edges;
  for (const JsonFact& pair : pairs) {
    if (pair[2] == "D" || pair[2] == "B") {
      edges.insert({"program " + shown(pair[0]), "member " + shown(pair[1])});
    }
  }
  for (const JsonFact& member : copies) {
    for (std::size_t i = 1; i < member.size(); ++i) {
      edges.insert({"member " + shown(member[0]), "member " + shown(member[i])});
    }
  }
  return edges;
}

const std::vector<std::string> kPatterns = {"prog dir/*.cbl", "cpy/*.cpy"};

std::vector<std::string> with_patterns(std::vector<std::string> options) {
  options.insert(options.end(), kPatterns.begin(), kPatterns.end());
  return options;
}

Drawing rendered(const Tree& tree, const std::vector<std::string>& options) {
  const RunResult run = tree.run(with_patterns(options));
  EXPECT_EQ(run.status, 0) << run.err;
  tree.write("graph.dot", run.raw_out);
  const RunResult svg = tree.run_tool(std::string(kDot) + " -Tsvg graph.dot");
  EXPECT_EQ(svg.status, 0) << svg.err;
  EXPECT_EQ(svg.err, "");  // not even a warning
  return drawing_of(svg.raw_out);
}

TEST(DotAnswer, DotDrawsEveryCopyOfTheOtherAnswersWithHostileNames) {
  SKIP_WITHOUT_DOT();
  SKIP_WITHOUT_JSON_PYTHON();
  Tree tree;
  write_hostile_tree(tree);
  const Drawing drawing = rendered(tree, {"--format", "dot"});
  const std::vector<JsonFact> pairs =
      pairs_facts(tree.run(with_patterns({"--format", "pairs"})).raw_out);
  ASSERT_EQ(tree.run(with_patterns({"--format", "json", "-o", "a.json"})).status, 0);
  std::vector<JsonFact> facts;
  std::string error;
  ASSERT_TRUE(read_json_answer(tree, "a.json", &facts, &error)) << error;
  const std::vector<JsonFact> copies = facts_of(facts, "copies");
  EXPECT_EQ(drawing.edges, told_edges(pairs, copies));
  // A node for every program and every member, each name as it is.
  std::set<std::string> labels;
  for (const auto& [name, label] : drawing.labels) labels.insert(label);
  EXPECT_EQ(labels.size(), drawing.labels.size());
  for (const JsonFact& member : copies) {
    EXPECT_TRUE(labels.count("member " + shown(member[0]))) << member[0];
  }
  for (std::string_view program : {"AR$2", "INV", "H", "CAFE"}) {
    EXPECT_TRUE(labels.count("program " + shown(program))) << program;
  }
}

TEST(DotAnswer, FileNamesOutsideAsciiAreShownAsCharacters) {
  SKIP_WITHOUT_DOT();
  if (!testing_own_binary()) GTEST_SKIP() << "file names as bytes are this platform's";
  Tree tree;
  write_byte_named_tree(tree);
  const RunResult run = tree.run({"--format", "dot", "src/*.cbl", "cpy/*.cpy"});
  tree.write("graph.dot", run.raw_out);
  const RunResult svg = tree.run_tool(std::string(kDot) + " -Tsvg graph.dot");
  EXPECT_EQ(svg.err, "");
  const std::string euro = "member \xe2\x82\xacUR";
  EXPECT_EQ(drawing_of(svg.raw_out).edges,
            (std::set<Edge>{{"program CAF\xc3\xa9", euro}, {euro, "member ZIP"}}));
}

// Control bytes of names, in a member name from a COPY statement and in a
// file name: dot takes the graph without a word, the SVG it draws is
// well-formed XML, and the label shows each byte's picture.
TEST(DotAnswer, ControlBytesOfNamesLeaveTheGraphAndItsSvgWhole) {
  SKIP_WITHOUT_DOT();
  if (::access("/usr/bin/xmllint", X_OK) != 0) {
    GTEST_SKIP() << "no xmllint: install Debian's libxml2-utils (scripts/test does)";
  }
  if (!testing_own_binary()) GTEST_SKIP() << "file names as bytes are this platform's";
  const struct {
    std::string_view what;
    std::string_view program;  // the file's name without .cbl
    std::string_view member;
    std::string_view edge_from;  // the labels as the SVG shows them
    std::string_view edge_to;
  } cases[] = {
      {"a NUL in a member name", "nul", std::string_view("A\0B", 3), "NUL",
       "A\xe2\x90\x80"
       "B"},
      {"SOH in a file name", "q\x01r", "ZIP", "Q\xe2\x90\x81R", "ZIP"},
      {"ESC in a file name", "e\x1b[31m", "ZIP", "E\xe2\x90\x9b[31M", "ZIP"},
      // XML holds no U+FFFF: its bytes shown as Latin-1.
      {"DEL and U+FFFF in names", "d\x7f\xef\xbf\xbf", "M\x7f",
       "D\xe2\x90\xa1\xc3\xaf\xc2\xbf\xc2\xbf", "M\xe2\x90\xa1"},
  };
  for (const auto& c : cases) {
    Tree tree;
    tree.write("src/" + std::string(c.program) + ".cbl",
               source({"DATA DIVISION.", "COPY " + std::string(c.member) + "."}));
    tree.write("cpy/zip.cpy", source({"01 Z PIC X."}));
    const RunResult run = tree.run({"--format", "dot", "src/*.cbl", "cpy/*.cpy"});
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
    tree.write("graph.dot", run.raw_out);
    const RunResult svg = tree.run_tool(std::string(kDot) + " -Tsvg graph.dot");
    EXPECT_EQ(svg.status, 0) << c.what;
    EXPECT_EQ(svg.err, "") << c.what;
    tree.write("graph.svg", svg.raw_out);
    const RunResult xml = tree.run_tool("/usr/bin/xmllint --noout graph.svg");
    EXPECT_EQ(xml.status, 0) << c.what << ": " << xml.err;
    EXPECT_EQ(drawing_of(svg.raw_out).edges, (std::set<Edge>{{"program " + std::string(c.edge_from),
                                                              "member " + std::string(c.edge_to)}}))
        << c.what;
  }
}

TEST(DotAnswer, MemberNarrowsToItsNestingWhatLeadsToItAndItsUsers) {
  SKIP_WITHOUT_DOT();
  Tree tree;
  write_hostile_tree(tree);
  const Drawing drawing = rendered(tree, {"--format", "dot", "--member", "ADDR"});
  EXPECT_EQ(drawing.edges, (std::set<Edge>{
                               {"program AR$2", "member ADDR"},
                               {"program AR$2", "member ZIP"},
                               {"program CAFE", "member TWICE"},
                               {"member TWICE", "member ADDR"},
                               {"member TWICE", "member ZIP"},
                               {"member ADDR", "member ZIP"},
                           }));
  const Drawing loops =
      rendered(tree, {"--format", "dot", "--member", "LOOPB", "--member", "TAX$"});
  EXPECT_EQ(loops.edges, (std::set<Edge>{
                             {"program INV", "member LOOPA"},
                             {"member LOOPA", "member LOOPB"},
                             {"member LOOPB", "member LOOPA"},
                             {"program AR$2", "member TAX$"},
                         }));
  EXPECT_EQ(loops.labels.size(), 5u);
}

}  // namespace
}  // namespace mbrgrid::e2e
