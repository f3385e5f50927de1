#include "files/parallel_scan.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/record_reader.h"

namespace mbrgrid {

namespace {

// Keeps every statement of the file; the scan never stops early, since
// whether the member table is full is known only when the results are taken
// in order.
class KeepingSink : public StatementSink {
 public:
  explicit KeepingSink(ScannedFile& result) : result_(result) {}
  bool member(std::string_view name, std::uint32_t line_no) override {
    result_.add(true, Uncounted::kNotInCapitals, name, line_no);
    return true;
  }
  void uncounted(Uncounted kind, std::string_view name, std::uint32_t line_no) override {
    result_.add(false, kind, name, line_no);
  }

 private:
  ScannedFile& result_;
};

// The files in flight: slot i % window holds the result of file i.
class Window {
 public:
  Window(std::size_t files, std::size_t window) : files_(files), slots_(window) {
    for (Slot& slot : slots_) slot.result = std::make_unique<ScannedFile>();
  }

  // The next file for a worker, once its slot is free; false when none is
  // left.
  bool claim(std::size_t* index) {
    std::unique_lock<std::mutex> lock(mutex_);
    slot_free_.wait(lock, [&] { return next_ >= files_ || next_ < taken_ + slots_.size(); });
    if (next_ >= files_) return false;
    *index = next_++;
    // The last file is claimed: every worker still waiting may end.
    if (next_ >= files_) {
      lock.unlock();
      slot_free_.notify_all();
    }
    return true;
  }
  ScannedFile& result_of(std::size_t index) { return *slots_[index % slots_.size()].result; }
  void finish(std::size_t index) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[index % slots_.size()].ready = true;
    }
    // Only the taking thread waits for results.
    result_ready_.notify_one();
  }

  // Waits for the result of the next file in order.
  const ScannedFile& wait_for(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slots_[index % slots_.size()];
    result_ready_.wait(lock, [&] { return slot.ready; });
    return *slot.result;
  }
  void release(std::size_t index) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[index % slots_.size()].ready = false;
      taken_ = index + 1;
    }
    // One slot is free: one worker may go on.
    slot_free_.notify_one();
  }

 private:
  struct Slot {
    std::unique_ptr<ScannedFile> result;
    bool ready = false;
  };
  std::mutex mutex_;
  std::condition_variable slot_free_;
  std::condition_variable result_ready_;
  const std::size_t files_;
  std::vector<Slot> slots_;
  std::size_t next_ = 0;   // the next file to claim
  std::size_t taken_ = 0;  // files whose results were taken
};

}  // namespace

void ScannedFile::clear() {
  opened = OpenResult::kOk;
  outcome = ScanOutcome{};
  read_error.clear();
  held_more = false;
  size_at_open = 0;
  statements_.clear();
  names_.clear();
}

void ScannedFile::add(bool counted, Uncounted kind, std::string_view name, std::uint32_t line_no) {
  statements_.push_back(Statement{line_no, static_cast<std::uint32_t>(names_.size()),
                                  static_cast<std::uint32_t>(name.size()), counted, kind});
  names_.append(name);
}

bool ScannedFile::replay(StatementSink& sink) const {
  for (const Statement& statement : statements_) {
    std::string_view name(names_.data() + statement.name_start, statement.name_length);
    if (!statement.counted) {
      sink.uncounted(statement.kind, name, statement.line_no);
    } else if (!sink.member(name, statement.line_no)) {
      return false;
    }
  }
  return true;
}

void scan_into_result(FileSystem& files, const std::string& path, const ScanRules& rules,
                      RecordReader& reader, ScannedFile& result) {
  result.clear();
  std::unique_ptr<InputFile> input = files.open_reader(path, &result.opened);
  if (result.opened != OpenResult::kOk) return;
  KeepingSink sink(result);
  result.outcome = scan_file(reader, *input, rules, sink);
  if (result.outcome.read_failed) result.read_error = reader.error();
  result.held_more = input->held_more(&result.size_at_open);
}

void scan_in_parallel(FileSystem& file_system, const std::vector<FileToScan>& files,
                      unsigned workers, std::size_t window,
                      const std::function<void(std::size_t, const ScannedFile&)>& take) {
  if (files.empty()) return;
  if (workers < 1) workers = 1;
  if (window < workers) window = workers;
  Window in_flight(files.size(), window);
  auto work = [&] {
    // Each worker reads through a buffer of its own.
    auto reader = std::make_unique<RecordReader>();
    std::size_t index = 0;
    while (in_flight.claim(&index)) {
      scan_into_result(file_system, files[index].path, files[index].rules, *reader,
                       in_flight.result_of(index));
      in_flight.finish(index);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back(work);
  for (std::size_t index = 0; index < files.size(); ++index) {
    take(index, in_flight.wait_for(index));
    in_flight.release(index);
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace mbrgrid
