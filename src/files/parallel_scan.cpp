#include "files/parallel_scan.h"

#include <memory>

#include "files/scan_cache.h"
#include "platform/ordered_work.h"
#include "scan/record_reader.h"

namespace mbrgrid {

namespace {

// Keeps every statement of the file; the scan never stops early, since
// whether the member table is full is known only when the results are taken
// in order.
class KeepingSink : public StatementSink {
 public:
  explicit KeepingSink(ScannedFile& result) : result_(result) {}
  bool member(const Statement& statement) override {
    result_.add(true, Uncounted::kNotInCapitals, statement);
    return true;
  }
  void uncounted(Uncounted kind, const Statement& statement) override {
    result_.add(false, kind, statement);
  }

 private:
  ScannedFile& result_;
};

}  // namespace

void ScannedFile::clear() {
  opened = OpenResult::kOk;
  skipped = false;
  outcome = ScanOutcome{};
  read_error.clear();
  held_more = false;
  size_at_open = 0;
  stamp = FileStamp{};
  cache_entry = 0;
  entry_bytes.clear();
  statements_.clear();
  names_.clear();
}

void ScannedFile::add(bool counted, Uncounted kind, const Statement& statement) {
  statements_.push_back(Kept{statement.line_no, static_cast<std::uint32_t>(names_.size()),
                             static_cast<std::uint32_t>(statement.member.size()),
                             static_cast<std::uint32_t>(statement.library.size()),
                             static_cast<std::uint32_t>(statement.literal.size()),
                             static_cast<std::uint32_t>(statement.library_literal.size()),
                             statement.replacing, counted, kind});
  names_.append(statement.member);
  names_.append(statement.library);
  names_.append(statement.literal);
  names_.append(statement.library_literal);
}

bool ScannedFile::consistent() const {
  for (const Kept& kept : statements_) {
    const std::uint64_t end = std::uint64_t{kept.member_start} + kept.member_length +
                              kept.library_length + kept.literal_length +
                              kept.library_literal_length;
    if (end > names_.size()) return false;
    if (static_cast<std::size_t>(kept.kind) >= kUncountedKinds) return false;
  }
  return true;
}

bool ScannedFile::replay(StatementSink& sink) const {
  for (const Kept& kept : statements_) {
    Statement statement;
    statement.member = std::string_view(names_.data() + kept.member_start, kept.member_length);
    const char* next = names_.data() + kept.member_start + kept.member_length;
    statement.library = std::string_view(next, kept.library_length);
    next += kept.library_length;
    statement.literal = std::string_view(next, kept.literal_length);
    next += kept.literal_length;
    statement.library_literal = std::string_view(next, kept.library_literal_length);
    statement.line_no = kept.line_no;
    statement.replacing = kept.replacing;
    if (!kept.counted) {
      sink.uncounted(kept.kind, statement);
    } else if (!sink.member(statement)) {
      return false;
    }
  }
  return true;
}

void scan_into_result(FileSystem& files, const FileToScan& file, const ScanCache* cache,
                      std::unique_ptr<RecordReader>& reader, ScannedFile& result,
                      const std::function<void(const ScannedFile&)>& opened) {
  result.clear();
  if (cache != nullptr) {
    // Stamped before it is opened: a change while it is read leaves the
    // stamp older than the bytes, and the file is read again next time.
    if (!files.file_stamp(file.path, &result.stamp)) result.stamp = FileStamp{};
    if (cache->find(file.path, file.cache_rule, result)) {
      if (opened) opened(result);
      return;
    }
  }
  std::unique_ptr<InputFile> input = files.open_reader(file.path, &result.opened);
  if (opened) opened(result);
  if (result.opened != OpenResult::kOk) return;
  if (reader == nullptr) reader = std::make_unique<RecordReader>();
  KeepingSink sink(result);
  result.outcome = scan_file(*reader, *input, file.rules, sink);
  if (result.outcome.read_failed) result.read_error = reader->error();
  result.held_more = input->held_more(&result.size_at_open);
  if (cache != nullptr) ScanCache::prepare_entry(result);
}

void scan_in_order(FileSystem& file_system, const std::vector<FileToScan>& files, unsigned workers,
                   std::size_t window, const std::atomic<bool>& stop, const OpenedFile& opened,
                   const std::function<void(std::size_t, const ScannedFile&)>& take,
                   const ScanCache* cache) {
  // One worker runs on this thread: each file is told of as soon as it is
  // open, before it is read.
  const bool on_this_thread = workers <= 1;
  // A worker claims files a few at a time: each comes back about 8 times a
  // pass, so that the work stays even while the threads seldom meet.
  const std::size_t batch = batch_for(files.size(), workers, 8, 16);
  // A file tried again on this thread, read through a buffer of its own.
  std::unique_ptr<RecordReader> retry_reader;
  std::unique_ptr<ScannedFile> retried;
  // Each worker reads through a buffer of its own.
  run_in_order<ScannedFile>(
      files.size(), workers, window, batch,
      [] { return std::make_unique<std::unique_ptr<RecordReader>>(); },
      [&](std::size_t index, std::unique_ptr<RecordReader>& reader, ScannedFile& result) {
        if (stop.load(std::memory_order_relaxed)) {
          result.clear();
          result.skipped = true;
          if (on_this_thread) opened(index, result);
          return;
        }
        if (!on_this_thread) {
          scan_into_result(file_system, files[index], cache, reader, result);
          return;
        }
        scan_into_result(file_system, files[index], cache, reader, result,
                         [&](const ScannedFile& open) { opened(index, open); });
      },
      [&](std::size_t index, const ScannedFile& result) {
        if (on_this_thread) {
          take(index, result);
          return;
        }
        // The workers together may hold every descriptor the process may
        // have: the file is tried once more here, alone, before it is given up.
        if (result.opened == OpenResult::kTooManyOpen) {
          if (retried == nullptr) retried = std::make_unique<ScannedFile>();
          scan_into_result(file_system, files[index], cache, retry_reader, *retried);
          opened(index, *retried);
          take(index, *retried);
          return;
        }
        opened(index, result);
        take(index, result);
      });
}

}  // namespace mbrgrid
