#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace mbrgrid {
namespace {

struct NoState {};

// Runs `count` indexes, each result its index squared, and returns the
// results in the order they were taken; `threads` gets the ids of the
// threads that did the work.
std::vector<std::size_t> squares(std::size_t count, unsigned workers, std::size_t window,
                                 std::set<std::thread::id>* threads,
                                 StartWorker start = start_worker) {
  std::mutex mutex;
  std::vector<std::size_t> taken;
  run_in_order<std::size_t>(
      count, workers, window, 3, [] { return std::make_unique<NoState>(); },
      [&](std::size_t index, NoState&, std::size_t& result) {
        result = index * index;
        std::lock_guard<std::mutex> lock(mutex);
        threads->insert(std::this_thread::get_id());
      },
      [&](std::size_t, const std::size_t& result) { taken.push_back(result); }, start);
  return taken;
}

std::vector<std::size_t> expected_squares(std::size_t count) {
  std::vector<std::size_t> expected;
  for (std::size_t i = 0; i < count; ++i) expected.push_back(i * i);
  return expected;
}

TEST(OrderedWorkTest, NoMoreWorkersThanIndexesOrThanTheMostWhateverIsAsked) {
  const struct {
    unsigned workers;
    std::size_t count;
    std::size_t most_threads;
  } cases[] = {
      {UINT_MAX, 4, 4}, {100000, 4, 4}, {20000, 3, 3}, {UINT_MAX, 2000, kMostWorkers}, {3, 50, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.count << " indexes");
    std::set<std::thread::id> threads;
    // The window as the callers reckon it, a few for each worker.
    EXPECT_EQ(squares(c.count, c.workers, 4 * std::size_t{c.workers}, &threads),
              expected_squares(c.count));
    EXPECT_LE(threads.size(), c.most_threads);
  }
}

// Starts the first `allowed` threads and refuses the rest, as a system out
// of threads does.
template <int allowed>
bool start_some(std::vector<std::thread>& threads, std::function<void()> body) {
  if (threads.size() >= static_cast<std::size_t>(allowed)) return false;
  return start_worker(threads, std::move(body));
}

TEST(OrderedWorkTest, ThreadsThatCannotStartMeanFewerWorkers) {
  const struct {
    StartWorker start;
    std::size_t most_threads;
  } cases[] = {{start_some<0>, 1}, {start_some<1>, 1}, {start_some<3>, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.most_threads);
    std::set<std::thread::id> threads;
    EXPECT_EQ(squares(200, 8, 32, &threads, c.start), expected_squares(200));
    EXPECT_LE(threads.size(), c.most_threads);
  }
  // Not one thread: the calling thread does the work.
  std::set<std::thread::id> threads;
  squares(10, 8, 32, &threads, start_some<0>);
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(OrderedWorkTest, AnExceptionOfTheWorkOrTheTakingComesBackToTheCaller) {
  for (bool in_take : {false, true}) {
    for (unsigned workers : {1u, 4u}) {
      SCOPED_TRACE(testing::Message() << (in_take ? "take" : "work") << ", " << workers);
      std::vector<std::size_t> taken;
      auto run = [&] {
        run_in_order<std::size_t>(
            1000, workers, 16, 1, [] { return std::make_unique<NoState>(); },
            [&](std::size_t index, NoState&, std::size_t& result) {
              if (!in_take && index == 7) throw std::runtime_error("no memory left");
              result = index;
            },
            [&](std::size_t index, const std::size_t& result) {
              if (in_take && index == 7) throw std::runtime_error("no memory left");
              taken.push_back(result);
            });
      };
      EXPECT_THROW(run(), std::runtime_error);
      // Nothing from the failed index on; with workers, the taking may stop
      // before it.
      const std::vector<std::size_t> before{0, 1, 2, 3, 4, 5, 6};
      if (workers == 1 || in_take) {
        EXPECT_EQ(taken, before);
      } else {
        ASSERT_LE(taken.size(), before.size());
        EXPECT_TRUE(std::equal(taken.begin(), taken.end(), before.begin()));
      }
    }
  }
}

}  // namespace
}  // namespace mbrgrid
