// The marks of the matrix and the programs a change leads to, on random
// nestings, against a plain model: the transitive closure of what each
// member's file copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "answer/affected_programs.h"
#include "answer/answer.h"
#include "answer/change_match.h"
#include "answer/matrix_row_builder.h"
#include "support/answer_for_test.h"
#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

// A random shop: programs copying members, members whose files copy later
// members of a random order (a nesting without cycles, any depth), and
// members without a file.
struct Nesting {
  std::vector<std::vector<int>> program_copies;  // by program: the members copied
  std::vector<bool> has_file;                    // by member
  std::vector<std::vector<int>> member_copies;   // by member: what its file copies

  static std::string member_name(int member) { return "M" + std::to_string(member + 10); }
  static std::string program_name(int program) { return "P" + std::to_string(program + 10); }

  std::string programs_text() const {
    std::string text;
    for (std::size_t p = 0; p < program_copies.size(); ++p) {
      if (!text.empty()) text += "; ";
      text += program_name(static_cast<int>(p)) + ".CBL:";
      for (int m : program_copies[p]) text += " " + member_name(m);
    }
    return text;
  }
  std::string copies_text() const {
    std::string text;
    for (std::size_t m = 0; m < has_file.size(); ++m) {
      if (!has_file[m]) continue;
      if (!text.empty()) text += "; ";
      text += member_name(static_cast<int>(m)) + ".CPY:";
      for (int copied : member_copies[m]) text += " " + member_name(copied);
    }
    return text;
  }

  // Every member reached from `from` through one copy or more.
  std::set<int> reached_from(int from) const {
    std::set<int> reached;
    std::vector<int> open = member_copies[static_cast<std::size_t>(from)];
    while (!open.empty()) {
      const int m = open.back();
      open.pop_back();
      if (!reached.insert(m).second) continue;
      for (int next : member_copies[static_cast<std::size_t>(m)]) open.push_back(next);
    }
    return reached;
  }

  // By member name, the mark of each member the program uses: D copied
  // directly, I only through other members, B both.
  std::map<std::string, char> marks(int program) const {
    const std::vector<int>& direct = program_copies[static_cast<std::size_t>(program)];
    std::set<int> indirect;
    for (int m : direct) {
      for (int r : reached_from(m)) indirect.insert(r);
    }
    std::map<std::string, char> marks;
    for (int m : direct) marks[member_name(m)] = indirect.count(m) != 0 ? 'B' : 'D';
    for (int m : indirect) {
      if (marks.count(member_name(m)) == 0) marks[member_name(m)] = 'I';
    }
    return marks;
  }
};

Nesting random_nesting(std::mt19937& random) {
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Nesting nesting;
  const int members = 1 + below(14);
  const int programs = 1 + below(8);
  std::vector<int> order(static_cast<std::size_t>(members));
  for (int m = 0; m < members; ++m) order[static_cast<std::size_t>(m)] = m;
  std::shuffle(order.begin(), order.end(), random);
  nesting.has_file.resize(static_cast<std::size_t>(members));
  nesting.member_copies.resize(static_cast<std::size_t>(members));
  for (int k = 0; k < members; ++k) {
    const int m = order[static_cast<std::size_t>(k)];
    nesting.has_file[static_cast<std::size_t>(m)] = below(5) != 0;
    if (!nesting.has_file[static_cast<std::size_t>(m)]) continue;
    for (int j = k + 1; j < members; ++j) {
      if (below(4) == 0) nesting.member_copies[static_cast<std::size_t>(m)].push_back(order[j]);
    }
  }
  nesting.program_copies.resize(static_cast<std::size_t>(programs));
  for (std::vector<int>& copies : nesting.program_copies) {
    const int count = below(5);
    for (int i = 0; i < count; ++i) copies.push_back(below(members));
  }
  return nesting;
}

TEST(MarksModel, TheMarksAndTheProgramsAChangeLeadsToAreThoseOfTheClosure) {
  std::mt19937 random(20260104);
  for (int round = 0; round < 300; ++round) {
    const Nesting nesting = random_nesting(random);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + nesting.programs_text() + " / " +
                 nesting.copies_text());
    auto tables = std::make_unique<Tables>();
    CapturingConsole console;
    const Answer answer =
        prepare_answer_for_test(*tables, console, nesting.programs_text(), nesting.copies_text());

    // The marks, row by row, against the model.
    std::map<std::string, std::map<std::string, char>> rows;
    MatrixRowBuilder builder(answer);
    MatrixRow row;
    for (const std::uint32_t i : answer.rows) {
      std::map<std::string, char>& marks = rows[tables->files.at(i).base_name];
      builder.build(i, row);
      for (std::uint32_t column = 1; column <= answer.columns.count; ++column) {
        if (row.mark(column) != ' ') {
          marks[std::string(answer.columns.name(*tables, column))] = row.mark(column);
        }
      }
    }
    for (std::size_t p = 0; p < nesting.program_copies.size(); ++p) {
      const std::string name = Nesting::program_name(static_cast<int>(p));
      EXPECT_EQ(rows[name], nesting.marks(static_cast<int>(p))) << name;
    }

    // A changed member file leads to every program that marks its member,
    // with that mark.
    std::vector<std::optional<FileId>> ids;
    for (std::size_t i = 1; i <= tables->file_count(); ++i) ids.push_back(FileId{1, i});
    for (std::size_t i = 1; i <= tables->file_count(); ++i) {
      const FileEntry& file = tables->files.at(i);
      if (file.kind != FileKind::kCopyMember) continue;
      ChangeInput change;
      change.path = file.path;
      change.id = ids[i - 1];
      const InputMatches matched =
          match_changes(*tables, answer.member_files, ids, std::span(&change, 1));
      const AffectedPrograms affected = affected_programs(answer, matched);
      std::map<std::string, char> led_to;
      for (const AffectedProgram& program : affected.programs) {
        ASSERT_EQ(program.causes.size(), 1u) << file.path;
        led_to[tables->files.at(program.file_index).base_name] = program.causes[0].mark;
      }
      std::map<std::string, char> expected;
      for (std::size_t p = 0; p < nesting.program_copies.size(); ++p) {
        const std::map<std::string, char> marks = nesting.marks(static_cast<int>(p));
        const auto found = marks.find(file.base_name);
        if (found != marks.end())
          expected[Nesting::program_name(static_cast<int>(p))] = found->second;
      }
      EXPECT_EQ(led_to, expected) << "changed " << file.path;
    }
  }
}

}  // namespace
}  // namespace mbrgrid
