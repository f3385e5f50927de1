// Work on threads, taken in order: work(index, state, result) runs for every
// index from 0 to count - 1 on `workers` threads, each with a state of its
// own, and take(index, result) on the calling thread in index order. At most
// `window` results wait to be taken, so memory stays flat however many
// indexes there are. With one worker, everything runs on the calling thread.
#ifndef MBRGRID_PLATFORM_ORDERED_WORK_H_
#define MBRGRID_PLATFORM_ORDERED_WORK_H_

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mbrgrid {

template <typename Result>
class OrderedSlots {
 public:
  OrderedSlots(std::size_t count, std::size_t window) : count_(count), slots_(window) {
    for (Slot& slot : slots_) slot.result = std::make_unique<Result>();
  }

  // The next index for a worker, once its slot is free; false when none is
  // left.
  bool claim(std::size_t* index) {
    std::unique_lock<std::mutex> lock(mutex_);
    slot_free_.wait(lock, [&] { return next_ >= count_ || next_ < taken_ + slots_.size(); });
    if (next_ >= count_) return false;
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

  // Waits for the result of the next index in order.
  Result& wait_for(std::size_t index) {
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
};

template <typename Result, typename MakeState, typename Work, typename Take>
void run_in_order(std::size_t count, unsigned workers, std::size_t window, MakeState make_state,
                  Work work, Take take) {
  if (count == 0) return;
  if (workers <= 1) {
    auto state = make_state();
    auto result = std::make_unique<Result>();
    for (std::size_t index = 0; index < count; ++index) {
      work(index, *state, *result);
      take(index, *result);
    }
    return;
  }
  if (window < workers) window = workers;
  OrderedSlots<Result> slots(count, window);
  auto run_worker = [&] {
    auto state = make_state();
    std::size_t index = 0;
    while (slots.claim(&index)) {
      work(index, *state, slots.result_of(index));
      slots.finish(index);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back(run_worker);
  for (std::size_t index = 0; index < count; ++index) {
    take(index, slots.wait_for(index));
    slots.release(index);
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_ORDERED_WORK_H_
