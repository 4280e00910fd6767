// The pool of threads on its own: every index run exactly once, by one range of one worker, with
// nothing of the dynamics in sight.
#include "parallel_for.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {

// What one parallelFor did: how often each index ran, and which worker ran it.
struct Visits {
  std::vector<std::atomic<int>> runs;
  std::vector<int> worker;
  std::vector<int> rangeLength;
  std::atomic<int> calls{0};

  explicit Visits(int count) : runs(count), worker(count, -1), rangeLength(count, 0) {}

  void operator()(int begin, int end, int w) {
    calls.fetch_add(1);
    for (int i = begin; i < end; ++i) {
      runs[i].fetch_add(1);
      worker[i] = w;
      rangeLength[i] = end - begin;
    }
  }
};

struct Split {
  int threads, count, grain;
};

// Even and uneven splits, fewer items than threads, a grain that leaves some threads idle, an
// empty range and the caller alone.
TEST(ParallelFor, EveryIndexRunsOnceInRangesOfAtLeastTheGrain) {
  const Split splits[] = {{1, 25, 1},   {2, 25, 1}, {3, 50, 1}, {7, 100, 1}, {16, 5, 1},
                          {4, 100, 40}, {3, 7, 3},  {5, 0, 1},  {4, 1, 1}};
  for (const Split& split : splits) {
    const int threads = setPoolThreads(split.threads);
    Visits visits(split.count);
    parallelFor(split.count, split.grain, visits);
    int largestWorker = 0;
    for (int i = 0; i < split.count; ++i) {
      ASSERT_EQ(visits.runs[i].load(), 1)
          << "index " << i << " of " << split.count << " on " << threads << " threads";
      largestWorker = std::max(largestWorker, visits.worker[i]);
      if (split.count >= split.grain) {
        EXPECT_GE(visits.rangeLength[i], split.grain) << "index " << i;
      }
      // Ranges are consecutive, numbered in order.
      if (i > 0) {
        EXPECT_GE(visits.worker[i], visits.worker[i - 1]) << "index " << i;
      }
    }
    EXPECT_LT(largestWorker, threads);
    EXPECT_LE(visits.calls.load(), threads);
  }
  setPoolThreads(1);
}

// A second parallelFor while the pool is busy, from another thread or from inside a task, runs
// whole on its caller as worker 0; and the pool can be asked again afterwards.
TEST(ParallelFor, CallsWhileThePoolIsBusyRunWholeOnTheirCaller) {
  if (setPoolThreads(3) == 1) {
    GTEST_SKIP() << "this build has no pool of threads";
  }
  Visits outer(30);
  std::vector<int> innerWorkers(30, -1);
  auto task = [&](int begin, int end, int worker) {
    outer(begin, end, worker);
    Visits inner(4);
    parallelFor(4, 1, inner);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(inner.runs[i].load(), 1);
    for (int i = begin; i < end; ++i) innerWorkers[i] = inner.worker[0];
  };
  std::thread other([] {
    for (int repeat = 0; repeat < 50; ++repeat) {
      Visits visits(10);
      parallelFor(10, 1, visits);
      for (int i = 0; i < 10; ++i) ASSERT_EQ(visits.runs[i].load(), 1);
    }
  });
  for (int repeat = 0; repeat < 50; ++repeat) {
    Visits again(30);
    parallelFor(30, 1, again);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(again.runs[i].load(), 1);
  }
  other.join();
  parallelFor(30, 1, task);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(outer.runs[i].load(), 1);
    EXPECT_EQ(innerWorkers[i], 0) << "a nested call runs on its own thread as worker 0";
  }
  setPoolThreads(1);
}

// The count follows what was asked, within 1 .. maxPoolThreads.
TEST(ParallelFor, ThreadCountsAreClampedAndOneMeansTheCallerAlone) {
  EXPECT_EQ(setPoolThreads(1), 1);
  EXPECT_EQ(poolThreads(), 1);
  if (setPoolThreads(2) == 1) {
    GTEST_SKIP() << "this build has no pool of threads";
  }
  EXPECT_EQ(poolThreads(), 2);
  EXPECT_EQ(setPoolThreads(maxPoolThreads + 5), maxPoolThreads);
  EXPECT_GE(setPoolThreads(0), 1) << "one per usable core";
  EXPECT_EQ(setPoolThreads(-3), setPoolThreads(0));
  setPoolThreads(1);
  EXPECT_EQ(poolThreads(), 1);
}

// The exit status of a forked child; killed, and -1, if it is still running after a minute (only
// a hang takes that long).
int exitStatusWithinAMinute(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// A child forked while another thread keeps the pool busy (Python's multiprocessing forks so)
// starts a pool of its own and runs a call on it: nothing of the parent's pool is left locked.
TEST(ParallelFor, AChildForkedWhileThePoolRunsStartsAPoolOfItsOwn) {
  if (setPoolThreads(2) == 1) {
    GTEST_SKIP() << "this build has no pool of threads";
  }
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::thread busy([&] {
    while (!stop.load()) {
      Visits visits(1000);
      parallelFor(1000, 1, visits);
      calls.fetch_add(1);
    }
  });
  for (int fork = 1; fork <= 5; ++fork) {
    while (calls.load() < 20 * fork) {
      std::this_thread::yield();
    }
    const pid_t child = ::fork();
    if (child == 0) {
      bool everyIndexOnce = setPoolThreads(3) == 3;
      Visits visits(30);
      parallelFor(30, 1, visits);
      for (int i = 0; i < 30; ++i) everyIndexOnce = everyIndexOnce && visits.runs[i].load() == 1;
      setPoolThreads(1);
      _exit(everyIndexOnce ? 0 : 1);
    }
    if (child < 0) {
      ADD_FAILURE() << "fork " << fork << " failed";
      break;
    }
    const int status = exitStatusWithinAMinute(child);
    EXPECT_EQ(status, 0) << "fork " << fork << " (-1: the child hung)";
    if (status != 0) break;
  }
  stop.store(true);
  busy.join();
  setPoolThreads(1);
}

}  // namespace
