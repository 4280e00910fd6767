// The pool when a thread fails to start, in a process whose third pthread_create fails (the shim
// fail_third_thread_start.c, preloaded): it runs on the threads that started, is asked again
// without harm, and the process ends cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "parallel_for.h"

namespace {

TEST(ThreadStartFailure, ThePoolRunsOnTheThreadsThatStarted) {
  const int threads = setPoolThreads(4);
  ASSERT_LT(threads, 4) << "no thread start failed: is the shim preloaded?";
  EXPECT_GE(threads, 2) << "the threads started before the failure are kept";
  EXPECT_EQ(poolThreads(), threads);

  std::vector<std::atomic<int>> runs(100);
  std::atomic<int> largestWorker{0};
  auto task = [&](int begin, int end, int worker) {
    for (int i = begin; i < end; ++i) runs[i].fetch_add(1);
    int largest = largestWorker.load();
    while (worker > largest && !largestWorker.compare_exchange_weak(largest, worker)) {
    }
  };
  parallelFor(100, 1, task);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(runs[i].load(), 1) << "index " << i;
  EXPECT_EQ(largestWorker.load(), threads - 1) << "every thread that started takes a range";

  // Later starts succeed: the pool grows, and shrinks again.
  EXPECT_EQ(setPoolThreads(4), 4);
  EXPECT_EQ(setPoolThreads(1), 1);
}

}  // namespace
