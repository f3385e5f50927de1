// Starting the threads a run works with.
#ifndef MBRGRID_PLATFORM_WORKER_THREADS_H_
#define MBRGRID_PLATFORM_WORKER_THREADS_H_

#include <functional>
#include <thread>
#include <vector>

namespace mbrgrid {

// The most threads one piece of work starts, whatever number it is asked
// for: beyond it a thread costs more than it brings.
inline constexpr unsigned kMostWorkers = 256;

// Adds a thread running `body` to `threads`, with the signals that end the
// process blocked in it: they are taken by the main thread alone, which
// holds them back while the temporary output file and its note change
// together. False, adding nothing, when the system starts no more threads.
bool start_worker(std::vector<std::thread>& threads, std::function<void()> body);

// start_worker, or what a test puts in its place.
using StartWorker = bool (*)(std::vector<std::thread>& threads, std::function<void()> body);

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_WORKER_THREADS_H_
