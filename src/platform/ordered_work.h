// Work on threads, taken in order: work(index, state, result) runs for every
// index from 0 to count - 1 on `workers` threads, each with a state of its
// own, and take(index, result) on the calling thread in index order. At most
// `window` results wait to be taken, so memory stays flat however many
// indexes there are. With one worker, everything runs on the calling thread.
// No more threads start than there are indexes or than kMostWorkers, and a
// thread the system cannot start means one worker fewer; with none, the
// calling thread does the work. An exception of the work or of the taking
// stops the rest and is thrown again on the calling thread once every
// worker has ended.
#ifndef MBRGRID_PLATFORM_ORDERED_WORK_H_
#define MBRGRID_PLATFORM_ORDERED_WORK_H_

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/worker_threads.h"

namespace mbrgrid {

template <typename Result>
class OrderedSlots {
 public:
  OrderedSlots(std::size_t count, std::size_t window) : count_(count), slots_(window) {
    for (Slot& slot : slots_) slot.result = std::make_unique<Result>();
  }

  // The next index for a worker, once its slot is free; false when none is
  // left or the work has failed.
  bool claim(std::size_t* index) {
    std::unique_lock<std::mutex> lock(mutex_);
    slot_free_.wait(lock,
                    [&] { return failure_ || next_ >= count_ || next_ < taken_ + slots_.size(); });
    if (failure_ || next_ >= count_) return false;
    *index = next_++;
    // The last index is claimed: every worker still waiting may end.
    if (next_ >= count_) {
      lock.unlock();
      slot_free_.notify_all();
    }
    return true;
  }
  Result& result_of(std::size_t index) { return *slots_[index % slots_.size()].result; }
  void finish(std::size_t index) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[index % slots_.size()].ready = true;
    }
    // Only the taking thread waits for results.
    result_ready_.notify_one();
  }

  // Waits for the result of the next index in order; null once the work
  // has failed.
  Result* wait_for(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slots_[index % slots_.size()];
    result_ready_.wait(lock, [&] { return slot.ready || failure_; });
    return failure_ ? nullptr : slot.result.get();
  }
  // Keeps the first failure and stops everyone.
  void fail(std::exception_ptr failure) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::move(failure);
    }
    slot_free_.notify_all();
    result_ready_.notify_all();
  }
  // Thrown again on the calling thread.
  void rethrow_failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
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
    std::unique_ptr<Result> result;
    bool ready = false;
  };
  std::mutex mutex_;
  std::condition_variable slot_free_;
  std::condition_variable result_ready_;
  const std::size_t count_;
  std::vector<Slot> slots_;
  std::size_t next_ = 0;   // the next index to claim
  std::size_t taken_ = 0;  // indexes whose results were taken
  std::exception_ptr failure_;
};

template <typename Result, typename MakeState, typename Work, typename Take>
void run_in_order(std::size_t count, unsigned workers, std::size_t window, MakeState make_state,
                  Work work, Take take, StartWorker start = start_worker) {
  if (count == 0) return;
  const std::size_t wanted = std::min<std::size_t>({workers, count, kMostWorkers});
  auto run_here = [&] {
    auto state = make_state();
    auto result = std::make_unique<Result>();
    for (std::size_t index = 0; index < count; ++index) {
      work(index, *state, *result);
      take(index, *result);
    }
  };
  if (wanted <= 1) {
    run_here();
    return;
  }
  window = std::max(std::min(window, count), wanted);
  OrderedSlots<Result> slots(count, window);
  auto run_worker = [&] {
    try {
      auto state = make_state();
      std::size_t index = 0;
      while (slots.claim(&index)) {
        work(index, *state, slots.result_of(index));
        slots.finish(index);
      }
    } catch (...) {
      slots.fail(std::current_exception());
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(wanted);
  while (threads.size() < wanted && start(threads, run_worker)) {
  }
  if (threads.empty()) {
    run_here();
    return;
  }
  try {
    for (std::size_t index = 0; index < count; ++index) {
      Result* result = slots.wait_for(index);
      if (result == nullptr) break;
      take(index, *result);
      slots.release(index);
    }
  } catch (...) {
    slots.fail(std::current_exception());
  }
  for (std::thread& thread : threads) thread.join();
  slots.rethrow_failure();
}

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_ORDERED_WORK_H_
