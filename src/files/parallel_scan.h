// Reading and scanning files on worker threads, with the results handed back
// in the order of the files.
//
// The costly part of a run is reading and scanning. Workers open, read and
// scan the files of a pass, each into a result of its own, and the calling
// thread takes the results in the order of the files, so that everything
// that depends on order (the console, the tables, their limits) happens
// exactly as with one worker, which reads and scans on the calling thread.
// At most a window of files is in flight at once, so memory stays flat
// however many files there are.
#ifndef MBRGRID_FILES_PARALLEL_SCAN_H_
#define MBRGRID_FILES_PARALLEL_SCAN_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "scan/source_scanner.h"

namespace mbrgrid {

class ScanCache;

// What the scan of one file found, to be replayed in order.
class ScannedFile {
 public:
  OpenResult opened = OpenResult::kOk;
  bool skipped = false;    // not opened, as the caller asked
  ScanOutcome outcome;     // of a scan to the file's end
  std::string read_error;  // when outcome.read_failed
  bool held_more = false;  // the file held more than its size at open
  std::uint64_t size_at_open = 0;
  // With a cache: the file's stamp, taken before it was opened (no file
  // number when it could not be taken), and the cache entry the result was
  // taken from, 1 for the first; 0 for a file read.
  FileStamp stamp;
  std::size_t cache_entry = 0;
  // With a cache, for a file read: its result as the cache keeps it, made
  // by the worker that read it (ScanCache::prepare_entry).
  std::string entry_bytes;

  // Hands the statements to `sink` in the order they were met, and stops
  // where the sink stops the scan. Returns false then.
  bool replay(StatementSink& sink) const;

  void clear();
  void add(bool counted, Uncounted kind, const Statement& statement);

  // Every field of what the scan found, handed to `io` in turn: the one
  // list that the cache writes and reads back (files/scan_cache.cpp). A new
  // field of the result, or of a statement, is one line here.
  template <typename Result, typename Io>
  static void each_field(Result& result, Io& io) {
    io(result.outcome.stopped);
    io(result.outcome.had_copy);
    io(result.outcome.read_failed);
    io(result.outcome.looks_free);
    io(result.read_error);
    io(result.held_more);
    io(result.size_at_open);
    io.list(result.statements_, [&io](auto& kept) {
      io(kept.line_no);
      io(kept.member_start);
      io(kept.member_length);
      io(kept.library_length);
      io(kept.literal_length);
      io(kept.library_literal_length);
      io(kept.replacing);
      io(kept.counted);
      io(kept.kind);
    });
    io(result.names_);
  }
  // True when the statements read back lie within their names and are of
  // kinds that exist.
  bool consistent() const;

 private:
  // A statement with its names kept in names_.
  struct Kept {
    std::uint32_t line_no;
    std::uint32_t member_start;
    std::uint32_t member_length;
    std::uint32_t library_length;  // the library follows the member name
    // The literals follow the library, the member's first.
    std::uint32_t literal_length;
    std::uint32_t library_literal_length;
    bool replacing;
    bool counted;
    Uncounted kind;
  };
  std::vector<Kept> statements_;
  std::string names_;  // every name, one after the other
};

// Called once a file is opened, or its open failed, before it is read.
using OpenedFile = std::function<void(std::size_t index, const ScannedFile& opened)>;

struct FileToScan {
  std::string path;
  ScanRules rules;
  std::uint8_t cache_rule = 0;  // the pass's part of the key of its cache entry
};

// Opens, reads and scans the file into `result` with `reader`, made when
// first needed; tells `opened`, when given, of the open before reading.
// With a cache, the file is stamped first, and a result the cache holds for
// that stamp is taken instead of reading the file (so a run that reads
// nothing sets no reader's buffer aside).
void scan_into_result(FileSystem& files, const FileToScan& file, const ScanCache* cache,
                      std::unique_ptr<RecordReader>& reader, ScannedFile& result,
                      const std::function<void(const ScannedFile&)>& opened = nullptr);

// Scans `files` with `workers` threads (1: on the calling thread), at most
// `window` of them ahead of the one taken last (0: as many as keep the
// workers busy), and calls opened(index, result) and then take(index,
// result) on the calling thread for each file, in order. With one worker,
// opened comes between the open and the reading, as the file's turn comes;
// with several, just before take. Once `stop` is set, files not yet begun
// are not opened: their results are empty, marked skipped. `cache`, when
// given, is asked before each file is read.
void scan_in_order(FileSystem& file_system, const std::vector<FileToScan>& files, unsigned workers,
                   std::size_t window, const std::atomic<bool>& stop, const OpenedFile& opened,
                   const std::function<void(std::size_t, const ScannedFile&)>& take,
                   const ScanCache* cache = nullptr);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_PARALLEL_SCAN_H_
