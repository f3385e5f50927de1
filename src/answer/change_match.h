// Which of the run's files a changed path is: the program files and
// copy-member files it names, told by identity when the path exists and by
// its path otherwise, and what each is to the matrix (a program, the file a
// member name resolves to, a file hidden by an earlier one of its name).
#ifndef MBRGRID_ANSWER_CHANGE_MATCH_H_
#define MBRGRID_ANSWER_CHANGE_MATCH_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "scan/member_files.h"
#include "scan/tables.h"

namespace mbrgrid {

// How a path changed: in place (or listed without a status), added (also
// the new side of a rename or copy), deleted (also the old side of a
// rename).
enum class ChangeSide { kChanged, kAdded, kDeleted };

struct ChangedPath {
  // As given: a view into the text of the list it was read from, or into
  // the --changed argument, which outlive the run's answer.
  std::string_view path;
  ChangeSide side = ChangeSide::kChanged;
};

// A changed path as the run sees it.
struct ChangeInput {
  std::string_view path;
  ChangeSide side = ChangeSide::kChanged;
  std::optional<FileId> id;      // set when a file exists at the path
  bool program_pattern = false;  // a program pattern would find the path
  bool copy_pattern = false;     // a copy pattern would find the path
  // With copy patterns of the programs' folders, when only those would find
  // the path: the folder lists (see FolderLibraries) of the folders whose
  // patterns would; the programs of other folders never read it.
  std::vector<std::uint32_t> only_for_folders;
};

enum class MatchKind {
  kProgram,        // a program file of the run: `path`
  kMemberFile,     // the file member `name` resolves to
  kHiddenFile,     // a copy-member file of `name` that `winner` hides
  kMemberName,     // gone (or not there), its base name `name` in capitals
  kDeletedProgram  // gone, and a program pattern would find it
};

struct ChangeMatch {
  MatchKind kind = MatchKind::kProgram;
  std::string path;      // the run's file (kProgram, kMemberFile, kHiddenFile)
  std::string name;      // the member name
  std::string winner;    // kHiddenFile: the file of `name` that wins
  std::size_t file = 0;  // the run's file, by its index in the file table
  // kMemberName: the folder lists whose programs it concerns; empty: all.
  std::vector<std::uint32_t> only_for_folders;
};

// The changes a run is asked about, each matched only when it is asked
// for: a list of millions of paths is held as its text, never as matches.
// No match: a path the run has nothing to do with (a JCL, a script, a file
// no pattern finds).
class ChangeMatches {
 public:
  virtual ~ChangeMatches() = default;
  virtual std::size_t size() const = 0;
  // Change `change`'s path as given; it lives as long as this.
  virtual std::string_view path(std::size_t change) const = 0;
  // The matches of change `change`, in place of those in *matches.
  virtual void match(std::size_t change, std::vector<ChangeMatch>* matches) const = 0;
};

// `path` with every "\" read as "/", without "." and empty components: the
// form two paths of one file compare equal in when neither is a link.
std::string normal_path(std::string_view path);

// The base name of the file at `path` as the file table keeps it: the name
// after the last separator, up to its first period or space, ASCII letters
// in capitals, cut to 8 characters unless names are kept whole.
std::string base_name_of(std::string_view path, bool whole_names);

// Matches changes to the files of `tables`, the copy-member files told
// apart by `member_files` (the winner of each name); file_ids[i - 1] is the
// identity of file i, when it has one. A path
// that exists is one of the run's files when a file of the run has its
// identity; one that does not is one when a file of the run has its path.
// A path that is none of them and does not exist, or was deleted or added,
// stands for its base name, the member name it gave or may now give, a
// deleted one only when a copy pattern would find it; a deleted one that a
// program pattern would find was a program as well.
class ChangeMatcher {
 public:
  ChangeMatcher(const Tables& tables, const MemberFiles& member_files,
                std::span<const std::optional<FileId>> file_ids);

  // The matches of `change`, in place of those in *matches.
  void match(const ChangeInput& change, std::vector<ChangeMatch>* matches) const;

 private:
  using Files = std::vector<std::size_t>;
  const Tables& tables_;
  const MemberFiles& member_files_;
  // The run's files by identity and by the normal form of their paths: a
  // path that exists is compared by identity with the files that have one,
  // and by path with the others; one that does not, by path with all.
  std::map<std::pair<std::uint64_t, std::uint64_t>, Files> by_id_;
  std::unordered_map<std::string, Files> by_path_;
  std::unordered_map<std::string, Files> by_path_without_id_;
};

// Changes whose inputs are known beforehand, matched by a ChangeMatcher.
class InputMatches final : public ChangeMatches {
 public:
  InputMatches(const Tables& tables, const MemberFiles& member_files,
               std::span<const std::optional<FileId>> file_ids, std::span<const ChangeInput> inputs)
      : matcher_(tables, member_files, file_ids), inputs_(inputs) {}
  std::size_t size() const override { return inputs_.size(); }
  std::string_view path(std::size_t change) const override { return inputs_[change].path; }
  void match(std::size_t change, std::vector<ChangeMatch>* matches) const override {
    matcher_.match(inputs_[change], matches);
  }

 private:
  ChangeMatcher matcher_;
  std::span<const ChangeInput> inputs_;
};

inline InputMatches match_changes(const Tables& tables, const MemberFiles& member_files,
                                  std::span<const std::optional<FileId>> file_ids,
                                  std::span<const ChangeInput> changes) {
  return InputMatches(tables, member_files, file_ids, changes);
}

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_CHANGE_MATCH_H_
