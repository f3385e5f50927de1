// Work on threads, taken in order: work(index, state, result) runs for every
// index from 0 to count - 1 on `workers` threads, each with a state of its
// own, and take(index, result) on the calling thread in index order. With
// one worker, everything runs on the calling thread, each index's work just
// before its take.
//
// Work is handed out and taken back in batches: a worker claims up to
// `batch` consecutive indexes at once, and the calling thread takes every
// result that is ready in one go, so that the threads meet once a batch, not
// once an index. At most `window` results wait to be taken (at least two
// batches a worker), so memory stays flat however many indexes there are.
//
// No more threads start than there are indexes or than kMostWorkers, and a
// thread the system cannot start means one worker fewer; with none, the
// calling thread does the work. An exception of the work or of the taking
// stops the rest and is thrown again on the calling thread once every
// worker has ended.
//
// The handing out in order is no operating-system matter; only the threads
// themselves are (platform/worker_threads.h).
#ifndef MBRGRID_PLATFORM_ORDERED_WORK_H_
#define MBRGRID_PLATFORM_ORDERED_WORK_H_

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/worker_threads.h"

namespace mbrgrid {

template <typename Result>
class OrderedSlots {
 public:
  OrderedSlots(std::size_t count, std::size_t window, std::size_t batch)
      : count_(count), batch_(batch), slots_(window) {
    for (Slot& slot : slots_) slot.result = std::make_unique<Result>();
  }

  // The next indexes for a worker, [*begin, *end), once a slot is free;
  // false when none is left or the work has failed.
  bool claim(std::size_t* begin, std::size_t* end) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!failure_ && next_ < count_ && next_ >= taken_ + slots_.size()) {
      ++workers_waiting_;
      slot_free_.wait(
          lock, [&] { return failure_ || next_ >= count_ || next_ < taken_ + slots_.size(); });
      --workers_waiting_;
    }
    if (failure_ || next_ >= count_) return false;
    *begin = next_;
    *end = std::min({next_ + batch_, count_, taken_ + slots_.size()});
    next_ = *end;
    // The last index is claimed: every worker still waiting may end.
    if (next_ >= count_ && workers_waiting_ > 0) {
      lock.unlock();
      slot_free_.notify_all();
    } else if (workers_waiting_ > 0 && batch_has_room()) {
      // Room for another batch: the next waiting worker is woken here, not
      // by the taking thread.
      lock.unlock();
      slot_free_.notify_one();
    }
    return true;
  }
  Result& result_of(std::size_t index) { return *slots_[index % slots_.size()].result; }
  void finish(std::size_t begin, std::size_t end) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (std::size_t index = begin; index < end; ++index) {
        slots_[index % slots_.size()].ready = true;
      }
      // Only the taking thread waits for results, and only for one index.
      wake = taker_waiting_ && waited_for_ >= begin && waited_for_ < end;
    }
    if (wake) result_ready_.notify_one();
  }

  // Waits for the result of `index`, the next in order, and returns how many
  // results from it on are ready to be taken; 0 once the work has failed.
  std::size_t wait_for(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!failure_ && !slots_[index % slots_.size()].ready) {
      taker_waiting_ = true;
      waited_for_ = index;
      result_ready_.wait(lock, [&] { return failure_ || slots_[index % slots_.size()].ready; });
      taker_waiting_ = false;
    }
    if (failure_) return 0;
    std::size_t ready = 1;
    while (index + ready < count_ && ready < slots_.size() &&
           slots_[(index + ready) % slots_.size()].ready) {
      ++ready;
    }
    return ready;
  }
  // The results of [begin, end) are taken: their slots are free.
  void release(std::size_t begin, std::size_t end) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (std::size_t index = begin; index < end; ++index) {
        slots_[index % slots_.size()].ready = false;
      }
      taken_ = end;
      // One waiting worker is woken once a whole batch has room, and it
      // wakes the next: the taking thread wakes neither every worker nor
      // for every slot. With every claimed result taken the whole window
      // has room, so no worker waits for ever.
      wake = workers_waiting_ > 0 && batch_has_room();
    }
    if (wake) slot_free_.notify_one();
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
  // Thrown again on the calling thread, once the workers have ended.
  void rethrow_failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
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
  const std::size_t batch_;
  std::vector<Slot> slots_;
  // True when the window has room for a whole batch, or for all that is
  // left; the mutex is held.
  bool batch_has_room() const {
    return next_ < count_ && taken_ + slots_.size() - next_ >= std::min(batch_, count_ - next_);
  }

  std::size_t next_ = 0;   // the next index to claim
  std::size_t taken_ = 0;  // indexes whose results were taken
  std::size_t workers_waiting_ = 0;
  bool taker_waiting_ = false;
  std::size_t waited_for_ = 0;
  std::exception_ptr failure_;
};

template <typename Result, typename MakeState, typename Work, typename Take>
void run_in_order(std::size_t count, unsigned workers, std::size_t window, std::size_t batch,
                  MakeState make_state, Work work, Take take, StartWorker start = start_worker) {
  if (count == 0) return;
  auto run_here = [&] {
    auto state = make_state();
    auto result = std::make_unique<Result>();
    for (std::size_t index = 0; index < count; ++index) {
      work(index, *state, *result);
      take(index, *result);
    }
  };
  const auto wanted = static_cast<unsigned>(std::min<std::size_t>({workers, count, kMostWorkers}));
  if (wanted <= 1) {
    run_here();
    return;
  }
  batch = std::max<std::size_t>(batch, 1);
  window = std::min(std::max(window, 2 * batch * wanted), count);
  OrderedSlots<Result> slots(count, window, batch);
  {
    WorkerThreads threads(
        wanted,
        [&] {
          try {
            auto state = make_state();
            std::size_t begin = 0;
            std::size_t end = 0;
            while (slots.claim(&begin, &end)) {
              for (std::size_t index = begin; index < end; ++index) {
                work(index, *state, slots.result_of(index));
              }
              slots.finish(begin, end);
            }
          } catch (...) {
            slots.fail(std::current_exception());
          }
        },
        start);
    if (threads.started() == 0) {
      run_here();
      return;
    }
    try {
      for (std::size_t index = 0; index < count;) {
        const std::size_t ready = slots.wait_for(index);
        if (ready == 0) break;
        const std::size_t end = index + ready;
        for (std::size_t k = index; k < end; ++k) take(k, slots.result_of(k));
        slots.release(index, end);
        index = end;
      }
    } catch (...) {
      slots.fail(std::current_exception());
    }
  }
  slots.rethrow_failure();
}

// Indexes a worker claims at once: enough for each worker to come back
// about `rounds` times, at most `most`, at least 1.
inline std::size_t batch_for(std::size_t count, unsigned workers, std::size_t rounds,
                             std::size_t most) {
  const std::size_t share = count / (std::max(1u, workers) * std::max<std::size_t>(rounds, 1));
  return std::clamp<std::size_t>(share, 1, most);
}

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_ORDERED_WORK_H_
