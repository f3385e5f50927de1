#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/ordered_work.h"

namespace mbrgrid {
namespace {

// A signal that ends the process must reach the main thread, which holds it
// back while the temporary output file and its note change together; a
// worker that took it would let the handler run in between.
TEST(WorkerThreadsTest, WorkersBlockTheSignalsThatEndTheProcess) {
  struct NoState {};
  std::mutex mutex;
  std::vector<sigset_t> masks;
  run_in_order<int>(
      64, 4, 8, [] { return std::make_unique<NoState>(); },
      [&](std::size_t, NoState&, int&) {
        sigset_t mask;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        std::lock_guard<std::mutex> lock(mutex);
        masks.push_back(mask);
      },
      [](std::size_t, const int&) {});
  ASSERT_EQ(masks.size(), 64u);
  for (const sigset_t& mask : masks) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
      EXPECT_EQ(::sigismember(&mask, signal_number), 1) << signal_number;
    }
  }
  // The calling thread's own mask is as it was.
  sigset_t mine;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  EXPECT_EQ(::sigismember(&mine, SIGINT), 0);
}

}  // namespace
}  // namespace mbrgrid
