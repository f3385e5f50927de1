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
#include <vector>

#include "files/parallel_scan.h"
#include "platform/file_system.h"
#include "platform/system_buffer.h"
#include "scan/source_scanner.h"
#include "scan/tables.h"

namespace mbrgrid {

// A whole run as the cache remembers it beside the scans: a later run of
// the same key, whose files all find what they found then, shows what it
// showed, ends as it ended and writes nothing, its output being in place.
struct RunMemo {
  // What the run was asked (its arguments, its day, its output) and the
  // files it listed.
  std::string key;
  // The console's calls from the passes on, recorded, and the output's
  // pieces among them when it went to standard output: a view of the
  // record, or of the loaded cache.
  std::string_view console;
  int exit_status = 0;
  bool to_standard_output = false;
  FileStamp output_stamp;  // to a file: the output as the run left it
  bool operator==(const RunMemo&) const = default;
};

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

  // Writes the bytes of the cache entry of `result`, a file just read, into
  // result.entry_bytes, so that keep() only copies them: called on the
  // thread that read it. Safe on several threads at once.
  static void prepare_entry(ScannedFile& result);

  // Keeps the result of a file for the next run, in the order of the files;
  // a result that is not the whole of a file that opened is not kept.
  void keep(const std::string& path, std::uint8_t rule, const ScannedFile& result);

  // Keeps the loaded entry `entry` (1 for the first) again, in the order of
  // the files, as keep() keeps a result taken from it.
  void keep_loaded(std::size_t entry);

  // The run the loaded cache remembers; null for none.
  const RunMemo* memo() const { return has_memo_ ? &memo_ : nullptr; }
  // True when what `fresh`, the file at `path` read again under `rule`,
  // found is what its loaded entry holds (the size at open aside, which
  // only a file that held more tells, and that is never kept).
  bool finds_as_kept(const std::string& path, std::uint8_t rule, const ScannedFile& fresh) const;
  // True when a file with `stamp` changed so long before the cache was
  // written that a later change must have given it another stamp.
  bool trusted(const FileStamp& stamp) const;
  // The size of the cache as loaded; 0 when none was.
  std::size_t loaded_size() const { return loaded_.size(); }

  // Writes the cache anew with `memo` (null: none), unless it holds just
  // what was loaded. False with *error set when that fails; the cache
  // there is then as it was.
  bool save(const RunMemo* memo, std::string* error);

  const std::string& path() const { return path_; }

 private:
  // An entry's bytes in loaded_, read again when it is looked up: a few
  // bytes a file beside the bytes themselves.
  struct Entry {
    std::uint32_t begin;
    std::uint32_t size;
  };
  // An entry as its bytes give it.
  struct EntryFields {
    std::string_view path;
    std::uint64_t rule = 0;
    FileStamp stamp;
    std::string_view result;
  };
  struct Piece {
    std::uint32_t begin;
    std::uint32_t size;
    bool loaded;  // a part of loaded_, else of fresh_
  };
  bool read_cache(std::uint64_t size, std::string* error);
  std::string read_entries();
  EntryFields fields_of(const Entry& entry) const;
  // The entry of `path` and `rule`, 1 for the first; 0 for none.
  std::size_t entry_of(std::string_view path, std::uint8_t rule) const;

  FileSystem& files_;
  std::string path_;
  std::string options_key_;

  // The cache as read, in memory of its own outside the heap.
  SystemBuffer buffer_;
  std::string_view loaded_;
  std::int64_t written_ns_ = 0;
  std::int64_t resolution_ns_ = 0;
  // These, as the loaded bytes, lie outside the heap: the run after the
  // passes finds the heap as a run without the cache leaves it.
  SystemArray<Entry> entries_;
  SystemArray<std::uint8_t> kept_;  // each entry kept again in this run
  // The entries by path and rule, open-addressed, at most half full: each
  // slot an entry, 1 for the first; 0 is empty.
  SystemArray<std::uint32_t> slots_;
  bool usable_ = false;
  // The run the cache remembers, as loaded.
  RunMemo memo_;
  bool has_memo_ = false;

  // The cache to write: the entries in order, each kept again from
  // loaded_ or written anew into fresh_.
  SystemArray<Piece> pieces_;       // room for as many pieces as most runs need
  std::size_t piece_count_ = 0;     // of them in use
  std::vector<Piece> more_pieces_;  // the rest, in order
  void add_piece(const Piece& piece);
  std::string fresh_;
  bool any_fresh_ = false;
};

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_SCAN_CACHE_H_
