// Libraries by name end to end: COPY ... OF and IN resolved in the library
// named, on a tree laid out as a compiler test suite lays out its programs
// and libraries; the notes of hidden files and of programs of one name;
// members the system provides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

// Test programs in sm/, the default library in copy/, and two named
// libraries that each hold their own KP002.
void write_suite(const Tree& tree) {
  tree.write("suite/sm/sm101a.cbl",
             source({"DATA DIVISION.", "COPY KP001.", "COPY KP002 OF ALTLB1."}));
  tree.write("suite/sm/sm102a.cbl",
             source({"DATA DIVISION.", "COPY KP002 IN ALTLB2.", "COPY KP002."}));
  // ALTLB2 holds no KP003: the default library's is taken.
  tree.write("suite/sm/sm103a.cbl", source({"DATA DIVISION.", "COPY KP003 OF ALTLB2."}));
  for (const char* name : {"kp001", "kp002", "kp003", "kp004"}) {
    tree.write("suite/copy/" + std::string(name) + ".cpy", source({"01 F PIC X."}));
  }
  tree.write("suite/altlb1/kp002.cpy", source({"COPY KP004."}));
  tree.write("suite/altlb2/kp002.cpy", source({"COPY KP005 OF ALTLB2."}));
  tree.write("suite/altlb2/kp005.cpy", source({"01 E PIC X."}));
}

std::vector<std::string> suite_run(std::vector<std::string> options) {
  // Not quiet: a complete quiet run shows no notes.
  std::vector<std::string> arguments = {"suite/sm/*.cbl", "suite/copy/*.cpy"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return arguments;
}

const std::vector<std::string> kLibraries = {"--library", "ALTLB1=suite/altlb1/*.cpy",
                                             "--library=altlb2=suite/altlb2/*.cpy"};

constexpr std::string_view kHiddenNote =
    "mbrgrid: 2 copy-member files are hidden by an earlier file of the same name: "
    "suite/altlb1/kp002.cpy (by suite/copy/kp002.cpy), suite/altlb2/kp002.cpy (by "
    "suite/copy/kp002.cpy)\n";

TEST(Libraries, AQualifiedCopyFindsTheMemberOfItsLibrary) {
  Tree tree;
  write_suite(tree);
  RunResult run = tree.run(suite_run(kLibraries));
  EXPECT_EQ(run.status, 0) << run.err;
  // KP005 is the file an unqualified COPY finds too: the name's own column.
  EXPECT_EQ(tree.read("suite/sm/" + today() + ".MUG"),
            "suite/sm/" + today() + ".MUG," + today() +
                ",010,007\r\n"
                ",KP001   ,KP002   ,KP002 OF ALTLB1,KP002 OF ALTLB2,KP003   ,KP004   ,KP005\r\n"
                "SM101A  ,D, ,D, , ,I,\r\n"
                "SM102A  , ,D, ,D, , ,I\r\n"
                "SM103A  , , , , ,D, ,\r\n");
  EXPECT_EQ(run.err,
            "mbrgrid: 1 member was not in the library named and was looked for as an unqualified "
            "COPY looks: KP003 OF ALTLB2 (first in suite/sm/sm103a.cbl, line 2)\n" +
                std::string(kHiddenNote));

  // The pairs give the file of each column, and name the via by its heading.
  RunResult pairs = tree.run(suite_run({"--library", "ALTLB1=suite/altlb1/*.cpy", "--library",
                                        "ALTLB2=suite/altlb2/*.cpy", "--format", "pairs"}));
  EXPECT_EQ(pairs.status, 0) << pairs.err;
  EXPECT_EQ(pairs.raw_out,
            "program,member,mark,via,program_file,member_file\r\n"
            "SM101A,KP001,D,,suite/sm/sm101a.cbl,suite/copy/kp001.cpy\r\n"
            "SM101A,KP002 OF ALTLB1,D,,suite/sm/sm101a.cbl,suite/altlb1/kp002.cpy\r\n"
            "SM101A,KP004,I,KP002 OF ALTLB1,suite/sm/sm101a.cbl,suite/copy/kp004.cpy\r\n"
            "SM102A,KP002,D,,suite/sm/sm102a.cbl,suite/copy/kp002.cpy\r\n"
            "SM102A,KP002 OF ALTLB2,D,,suite/sm/sm102a.cbl,suite/altlb2/kp002.cpy\r\n"
            "SM102A,KP005,I,KP002 OF ALTLB2,suite/sm/sm102a.cbl,suite/altlb2/kp005.cpy\r\n"
            "SM103A,KP003,D,,suite/sm/sm103a.cbl,suite/copy/kp003.cpy\r\n");

  // The json answer has the lists whole, as data.
  RunResult json = tree.run(suite_run({"--library", "ALTLB1=suite/altlb1/*.cpy", "--library",
                                       "ALTLB2=suite/altlb2/*.cpy", "--format", "json"}));
  EXPECT_EQ(json.status, 0) << json.err;
  for (const char* part :
       {"\"name\": \"KP002 OF ALTLB1\"", "\"library\":\"ALTLB1\"}", "\"library\":\"ALTLB2\"}",
        "\"library_misses\": [\n      "
        "{\"member\":\"KP003\",\"library\":\"ALTLB2\",\"declared\":true,"
        "\"file\":\"suite/sm/sm103a.cbl\",\"line\":2}\n    ]",
        "\"hidden_copy_files\": [\n      {\"file\":\"suite/altlb1/kp002.cpy\",\"hidden_by\":"
        "\"suite/copy/kp002.cpy\"},\n      {\"file\":\"suite/altlb2/kp002.cpy\",\"hidden_by\":"
        "\"suite/copy/kp002.cpy\"}\n    ]"}) {
    EXPECT_NE(json.raw_out.find(part), std::string::npos) << part << "\n" << json.raw_out;
  }

  // The make rules depend on the library's file.
  RunResult make = tree.run(
      suite_run({"--library", "ALTLB1=suite/altlb1/*.cpy", "--format=make", "--member", "KP002"}));
  EXPECT_EQ(make.raw_out.substr(0, make.raw_out.find('\n')),
            "suite/sm/sm101a.o: suite/sm/sm101a.cbl suite/altlb1/kp002.cpy");
}

TEST(Libraries, WithoutLibrariesTheQualifierIsIgnored) {
  Tree tree;
  write_suite(tree);
  RunResult run =
      tree.run(suite_run({"--copy", "suite/altlb1/*.cpy", "--copy", "suite/altlb2/*.cpy"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(tree.read("suite/sm/" + today() + ".MUG"), "suite/sm/" + today() + ".MUG," + today() +
                                                           ",010,003\r\n"
                                                           ",KP001   ,KP002   ,KP003\r\n"
                                                           "SM101A  ,D,D,\r\n"
                                                           "SM102A  , ,D,\r\n"
                                                           "SM103A  , , ,D\r\n");
  EXPECT_EQ(run.err, "mbrgrid: 2 copy-member files are used by no program: KP004.CPY, KP005.CPY\n" +
                         std::string(kHiddenNote));
}

TEST(Libraries, ProgramsOfOneNameAndSystemMembersAreTold) {
  Tree tree;
  tree.write("a/sam1.cbl", source({"DATA DIVISION.", "COPY DFHAID.", "COPY SQLCA.", "COPY CUST."}));
  tree.write("b/sam1.cbl", source({"DATA DIVISION.", "COPY DFHEIBLK.", "COPY CMQV."}));
  tree.write("cpy/other.cpy", "");
  const struct {
    std::vector<std::string> system;
    std::string missing;  // the note of members not among the files read
  } cases[] = {
      {{},
       "5 members are copied but not among the copy-member files read: CMQV, CUST, DFHAID, "
       "DFHEIBLK, SQLCA"},
      {{"--system", "dfh*", "--system=SQLCA", "--system", "CMQ?"},
       "1 member is copied but not among the copy-member files read: CUST"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"a/*.cbl", "cpy/*.cpy", "--programs", "b/*.cbl"};
    arguments.insert(arguments.end(), c.system.begin(), c.system.end());
    RunResult run = tree.run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "mbrgrid: " + c.missing +
                           "\nmbrgrid: 1 copy-member file is used by no program: OTHER.CPY\n"
                           "mbrgrid: 1 program name is shared by several files: SAM1 (a/sam1.cbl, "
                           "b/sam1.cbl)\n");
    // The columns of system members stay.
    const std::string matrix = tree.read("a/" + today() + ".MUG");
    EXPECT_EQ(matrix.substr(matrix.find("\r\n") + 2),
              ",CMQV    ,CUST    ,DFHAID  ,DFHEIBLK,SQLCA\r\n"
              "SAM1    ,D, , ,D,\r\n"
              "SAM1    , ,D,D, ,D\r\n");
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
