// The files of the run: directory listing for the wildcard search, input
// files, and the output file, which is written as a temporary file beside the
// one it replaces and put in place only when complete, or else standard
// output. The file system keeps no state of its own: it hands out input and
// output objects that the caller owns and that close when destroyed, so
// files may be opened and read on several threads at once.
//
// One real implementation per platform; tests use MemoryFileSystem.
#ifndef MBRGRID_PLATFORM_FILE_SYSTEM_H_
#define MBRGRID_PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"

namespace mbrgrid {

// What tells one file from another, whatever name it is reached by: its
// device and its number there.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  bool operator==(const FileId&) const = default;
};

// What tells that a file changed since it was last seen: its identity, its
// size, and the times of the last change of its bytes and of its entry (a
// rename, a mode, a link count), in nanoseconds since 1970 at the full
// resolution the file system keeps.
struct FileStamp {
  FileId id;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

enum class OpenResult {
  kOk,
  kNotFound,          // the file does not exist (any more)
  kPermissionDenied,  // the file may not be read
  kTooManyOpen,       // the process or the system has no descriptor left
  kNotRegular,        // not a regular file (any more)
  kOtherError,
};

// The reason of a failed open as the system words it.
inline const char* open_result_reason(OpenResult result) {
  switch (result) {
    case OpenResult::kOk:
      return "";
    case OpenResult::kNotFound:
      return "No such file or directory";
    case OpenResult::kPermissionDenied:
      return "Permission denied";
    case OpenResult::kTooManyOpen:
      return "Too many open files";
    case OpenResult::kNotRegular:
      return "not a regular file";
    case OpenResult::kOtherError:
      break;
  }
  return "the system refused it";
}

// An input file of its own, read no further than the size it had when
// opened; closed when destroyed.
class InputFile : public ByteSource {
 public:
  // True once a read has reached the size at open and found the file held
  // more; then *size_at_open is that size.
  virtual bool held_more(std::uint64_t* size_at_open) const = 0;
};

// An output of its own. Destroyed before a commit succeeded, it is abandoned:
// a temporary file is closed and removed.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all of `data`; false with *error set when that fails.
  virtual bool write(std::string_view data, std::string* error) = 0;
  // Puts the output in place and makes that durable before it returns true;
  // on failure the output is abandoned and *error says why.
  virtual bool commit(std::string* error) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Directory search. `directory` is a path with "/" separators; an empty one
  // is the current directory. Fills *names with the names of every entry
  // (unsorted, unfiltered) and returns true, or returns false when the
  // directory does not exist or cannot be read.
  virtual bool list_directory(const std::string& directory, std::vector<std::string>* names) = 0;
  // What a listing tells of an entry without asking the file system again.
  enum class EntryKind : std::uint8_t {
    kUnknown,      // is_ordinary_file must tell
    kOrdinary,     // as is_ordinary_file would say: an ordinary file
    kNotOrdinary,  // as is_ordinary_file would say: no ordinary file
  };
  // The same listing, with *kinds set for each name in its order. Where the
  // directory tells an entry's type, as most do, that saves a stat a file.
  virtual bool list_entries(const std::string& directory, std::vector<std::string>* names,
                            std::vector<EntryKind>* kinds) {
    if (!list_directory(directory, names)) return false;
    kinds->assign(names->size(), EntryKind::kUnknown);
    return true;
  }
  // True when `path` is an ordinary file: a regular file after following
  // symbolic links, and neither hidden nor a system file by the platform's
  // rules. Directories, devices, FIFOs, sockets and dangling links are not.
  virtual bool is_ordinary_file(const std::string& directory, const std::string& name) = 0;
  // The names of the entries of `directory` that are directories themselves,
  // "." and ".." left out, unsorted: neither symbolic links to directories nor
  // other links (reparse points), nor directories hidden or system by the
  // platform's rules. False when `directory` cannot be listed.
  virtual bool list_subdirectories(const std::string& directory,
                                   std::vector<std::string>* names) = 0;

  // Why `directory`, whose listing just failed, cannot be listed: the
  // system's reason, or empty when there is nothing to tell (it does not
  // exist, or it vanished).
  virtual std::string listing_failure(const std::string& /*directory*/) { return {}; }

  // The identity of the file at `path`, links followed; false when there is
  // no such file.
  virtual bool file_id(const std::string& path, FileId* id) = 0;

  // The stamp of the file at `path`, links followed; false when there is no
  // such file.
  virtual bool file_stamp(const std::string& path, FileStamp* stamp) = 0;

  // Opens `path` for reading. Sets *result; null unless kOk.
  virtual std::unique_ptr<InputFile> open_reader(const std::string& path, OpenResult* result) = 0;
  // Opens `path` to be read whole, to its end, as an argument file or a
  // list of changes is: a regular file as open_reader opens it, and where
  // the platform has them also what reads as a stream, as standard input
  // does: a FIFO, a pipe (/dev/stdin, a shell's process substitution), a
  // terminal. A directory is not regular. Sets *result; null unless kOk.
  virtual std::unique_ptr<ByteSource> open_whole_input(const std::string& path,
                                                       OpenResult* result) {
    return open_reader(path, result);
  }

  // The output file. Fails (null, with *error set) when a file at `path` may
  // not be written by the user; otherwise the output is a temporary file
  // beside the file at `path` (beside the file a symbolic link there leads
  // to), which commit() puts in place with the replaced file's permissions,
  // so the previous file survives every failure before.
  virtual std::unique_ptr<WritableFile> create_output(const std::string& path,
                                                      std::string* error) = 0;
  // The output on standard output instead: write() writes there at once,
  // byte for byte (no line end is changed, on any platform), and what was
  // written stays written. Fails when the process has no standard output.
  virtual std::unique_ptr<WritableFile> standard_output(std::string* error) = 0;

  // Reads standard input to its end into *text; false with *error set when
  // a read fails.
  virtual bool read_standard_input(std::string* text, std::string* error);
};

// Reads the whole of the input at `path` (see open_whole_input) into *text,
// which it replaces; false with *error saying why when it does not open or
// a read fails.
bool read_whole_file(FileSystem& files, const std::string& path, std::string* text,
                     std::string* error);

// The operating system's files.
FileSystem& system_file_system();

// `name` in `directory`, a path with "/" separators; an empty directory is
// the current one.
inline std::string path_in_directory(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// Makes an interrupt (Ctrl-C, a kill, a closed terminal, any signal that
// ends the process and can be caught) remove the temporary matrix file before
// the process ends as the interrupt would end it, so the previous matrix
// stays as it was and nothing is left behind. Called once at start by the
// program, never by tests.
void install_interrupt_cleanup();

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_FILE_SYSTEM_H_
