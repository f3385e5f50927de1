// Tables from a compact description, for tests. The program pass and the
// copy pass are each a list of files separated by ";", each file its name,
// ":" and the members it copies, in order:
//
//   "P.CBL: A B; Q.CBL:"    P copies A and B, Q copies nothing
//   "A.CPY: B _"            _ is a blank member name
//   "B.CPY: C D ..."        ... : the scan stopped (last_member stays 0)
//   "A.CPY@L2: B@L1"        A.CPY of library L2 (path L2/A.CPY) copies B OF L1;
//                           the libraries declared are scan_for_test's
#ifndef MBRGRID_TESTS_SUPPORT_TABLES_FOR_TEST_H_
#define MBRGRID_TESTS_SUPPORT_TABLES_FOR_TEST_H_

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "scan/member_files.h"
#include "scan/reach_marking.h"
#include "scan/table_ops.h"
#include "scan/tables.h"

namespace mbrgrid {

inline void scan_pass_for_test(Tables& tables, Console& /*said nothing*/, std::string_view pass,
                               bool copy_pass) {
  TableBuilder builder(tables);
  std::istringstream files{std::string(pass)};
  std::string file;
  while (std::getline(files, file, ';')) {
    std::size_t colon = file.find(':');
    ASSERT_NE(colon, std::string::npos) << file;
    std::istringstream words(file.substr(0, colon));
    std::string name;
    words >> name;
    std::string library;
    if (std::size_t at = name.find('@'); at != std::string::npos) {
      library = name.substr(at + 1);
      name.resize(at);
    }
    ASSERT_TRUE(builder.add_file(name, library.empty() ? name : library + "/" + name,
                                 copy_pass ? FileKind::kCopyMember : FileKind::kProgram, library));
    std::istringstream members(file.substr(colon + 1));
    std::string member;
    bool stopped = false;
    std::uint32_t line = 0;
    while (members >> member) {
      if (member == "...") {
        stopped = true;
        continue;
      }
      std::string qualifier;
      if (std::size_t at = member.find('@'); at != std::string::npos) {
        qualifier = member.substr(at + 1);
        member.resize(at);
      }
      builder.record_member(member == "_" ? "" : member, ++line, qualifier);
    }
    FileEntry& entry = tables.files.at(tables.file_count());
    if (entry.first_member != 0 && !stopped) builder.close_member_run();
  }
}

// Copy members in `levels` levels of three, L1A to L1C and so on, each
// copying all three of the next level: 3^levels paths from the first level
// to the last.
inline std::string layered_copy_members_for_test(int levels) {
  std::string copies;
  for (int level = 1; level <= levels; ++level) {
    for (char file : {'A', 'B', 'C'}) {
      if (!copies.empty()) copies += "; ";
      copies += "L" + std::to_string(level) + file + ".CPY:";
      if (level == levels) continue;
      for (char next : {'A', 'B', 'C'}) copies += " L" + std::to_string(level + 1) + next;
    }
  }
  return copies;
}

// Fills the member table with `count` entries of a file of their own, so
// that a test can start near the table's limit.
inline void fill_members_for_test(Tables& tables, Console& /*said nothing*/, std::size_t count) {
  if (count == 0) return;
  TableBuilder builder(tables);
  ASSERT_TRUE(builder.add_file("FILLER.CPY", "FILLER.CPY", FileKind::kCopyMember));
  for (std::size_t i = 0; i < count; ++i) {
    builder.record_member("F" + std::to_string(i), static_cast<std::uint32_t>(i + 1));
  }
  builder.close_member_run();
}

// Starts from clear tables, as the processing loop does, declaring
// `libraries`.
inline void scan_for_test(Tables& tables, Console& console, std::string_view programs,
                          std::string_view copies, std::vector<std::string> libraries = {}) {
  clear_tables(tables, false, std::move(libraries));
  scan_pass_for_test(tables, console, programs, false);
  scan_pass_for_test(tables, console, copies, true);
}

// The reach marks of the tables as they stand.
inline ReachMarks marks_for_test(const Tables& tables, Console& console) {
  Diagnostics diagnostics(console);
  return mark_reached_members(tables, resolve_member_files(tables), diagnostics);
}

// The files in table order (or in `order`) in the same form, each member
// that `marks` holds reached followed by "*": "P.CBL: A*; A.CPY: B*; Z.CPY: Q"
// (libraries after "@").
inline std::string reach_marks_for_test(const Tables& tables, const ReachMarks* marks = nullptr,
                                        const std::vector<std::uint32_t>* order = nullptr) {
  std::string text;
  for (std::size_t k = 1; k <= tables.file_count(); ++k) {
    const std::size_t i = order != nullptr ? (*order)[k - 1] : k;
    const FileEntry& file = tables.files.at(i);
    if (k > 1) text += "; ";
    text += file.file_name;
    if (!file.library.empty()) text += "@" + file.library;
    text += ":";
    if (file.first_member == 0) continue;
    // A stopped scan's entries end where the next run begins.
    std::size_t last = file.last_member;
    if (last == 0) {
      last = tables.member_count();
      for (std::size_t j = 1; j <= tables.file_count(); ++j) {
        std::size_t first = tables.files.at(j).first_member;
        if (first > file.first_member && first <= last) last = first - 1;
      }
    }
    for (std::size_t m = file.first_member; m <= last; ++m) {
      const MemberEntry& entry = tables.members.at(m);
      text += " ";
      text += entry.member_name.empty() ? std::string_view("_") : entry.member_name;
      if (!entry.library.empty()) text += "@" + entry.library;
      if (marks != nullptr && marks->reached(m)) text += "*";
    }
  }
  return text;
}

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_TABLES_FOR_TEST_H_
