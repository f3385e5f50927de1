// The scan cache (--cache FILE): what the scan of each file found, kept
// between runs, so that a repeat run reads only the files that changed.
//
// An entry is kept under the file's path as found, the pass's kind and
// first-line rule, and the file's stamp (device, number, size, and the
// times of its last change in full resolution); the whole cache under the
// options of the run that change what a scan finds. A file is read again
// when its stamp differs, and also when it changed so close to the writing
// of the cache (within the clock's resolution) that a later change might
// have left its stamp as it was. The cache is one file: a header, the
// entries, a checksum; one that cannot be used is passed over with one
// note, and written anew, with the careful save of the output.
#ifndef MBRGRID_FILES_SCAN_CACHE_H_
#define MBRGRID_FILES_SCAN_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/parallel_scan.h"
#include "platform/file_system.h"
#include "scan/source_scanner.h"
#include "scan/tables.h"

namespace mbrgrid {

// The options of the run that change what a scan finds, as the cache keeps
// them: the rules of a pass but the first-line rule, and the libraries.
std::string scan_options_key(const ScanRules& rules, std::span<const std::string> libraries);
// The pass's part of an entry's key.
std::uint8_t pass_rule(FileKind kind, bool from_first_line);

class ScanCache {
 public:
  ScanCache(FileSystem& files, std::string path, std::string options_key)
      : files_(files), path_(std::move(path)), options_key_(std::move(options_key)) {}
  ScanCache(const ScanCache&) = delete;
  ScanCache& operator=(const ScanCache&) = delete;

  // Reads the cache. Returns empty when it can be used; otherwise the note
  // that says why it is passed over (every file is then read).
  std::string load();

  // The result kept for `path` under `rule`, when result.stamp (taken just
  // now) is the stamp it was kept under and that stamp is to be trusted:
  // fills `result` and returns true. Safe on several threads at once.
  bool find(const std::string& path, std::uint8_t rule, ScannedFile& result) const;

  // Keeps the result of a file for the next run, in the order of the files;
  // a result that is not the whole of a file that opened is not kept.
  void keep(const std::string& path, std::uint8_t rule, const ScannedFile& result);

  // Writes the cache anew, unless it holds just what was loaded. False
  // with *error set when that fails; the cache there is then as it was.
  bool save(std::string* error);

  const std::string& path() const { return path_; }

 private:
  struct Entry {
    FileStamp stamp;
    std::string_view result;  // the bytes of the result
    std::string_view whole;   // the bytes of the entry, as written again
    bool kept = false;        // kept again in this run
  };
  struct Piece {
    bool loaded;  // a part of loaded_, else of fresh_
    std::size_t begin;
    std::size_t size;
  };
  std::string read_entries();
  bool trusted(const FileStamp& stamp) const;

  FileSystem& files_;
  std::string path_;
  std::string options_key_;

  std::string loaded_;  // the cache as read
  std::int64_t written_ns_ = 0;
  std::int64_t resolution_ns_ = 0;
  std::vector<Entry> entries_;
  // Path, a zero byte, the rule: its entry, 1 for the first.
  std::unordered_map<std::string, std::size_t> index_;
  bool usable_ = false;

  // The cache to write: the entries in order, each kept again from
  // loaded_ or written anew into fresh_.
  std::vector<Piece> pieces_;
  std::string fresh_;
  bool any_fresh_ = false;
};

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_SCAN_CACHE_H_
