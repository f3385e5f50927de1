#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/worker_threads.h"

namespace mbrgrid {
namespace {

// A signal that ends the process must reach the main thread, which holds it
// back while the temporary output file and its note change together; a
// worker that took it would let the handler run in between.
TEST(WorkerThreadsTest, WorkersBlockTheSignalsThatEndTheProcess) {
  std::mutex mutex;
  std::vector<sigset_t> masks;
  {
    WorkerThreads threads(4, [&] {
      sigset_t mask;
      ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
      std::lock_guard<std::mutex> lock(mutex);
      masks.push_back(mask);
    });
    EXPECT_EQ(threads.started(), 4u);
  }
  ASSERT_EQ(masks.size(), 4u);
  for (const sigset_t& mask : masks) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
      EXPECT_EQ(::sigismember(&mask, signal_number), 1) << signal_number;
    }
  }
  // The starting thread's own mask is as it was.
  sigset_t mine;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  EXPECT_EQ(::sigismember(&mine, SIGINT), 0);
}

}  // namespace
}  // namespace mbrgrid
