// The pool of threads on its own: every index run exactly once, by one range of one worker, with
// nothing of the dynamics in sight.
#include "parallel_for.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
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

// A cap on a call's ranges: a crowd asked for fewer threads than the pool has uses no more, and
// one steps on the calling thread alone.
TEST(ParallelFor, ACapLimitsTheRangesAndOneKeepsTheCallOnItsThread) {
  if (setPoolThreads(4) == 1) {
    GTEST_SKIP() << "this build has no pool of threads";
  }
  for (const int cap : {1, 2, 3, 9}) {
    Visits visits(40);
    std::vector<std::thread::id> thread(40);
    auto task = [&](int begin, int end, int worker) {
      visits(begin, end, worker);
      for (int i = begin; i < end; ++i) thread[i] = std::this_thread::get_id();
    };
    parallelFor(40, 1, task, cap);
    int largestWorker = 0;
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(visits.runs[i].load(), 1) << "cap " << cap << ", index " << i;
      largestWorker = std::max(largestWorker, visits.worker[i]);
    }
    EXPECT_EQ(largestWorker + 1, std::min(cap, 4)) << "cap " << cap;
    if (cap == 1) {
      for (int i = 0; i < 40; ++i) EXPECT_EQ(thread[i], std::this_thread::get_id());
    }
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

// Waits until every other thread of this process sleeps (a pool's workers on their condition
// variable, once their spin is over); false after a minute (only a hang takes that long).
bool otherThreadsFallAsleep() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  const std::string self = std::to_string(syscall(SYS_gettid));
  while (std::chrono::steady_clock::now() < deadline) {
    bool asleep = true;
    DIR* threads = opendir("/proc/self/task");
    while (dirent* thread = readdir(threads)) {
      const std::string id = thread->d_name;
      if (id == "." || id == ".." || id == self) continue;
      std::ifstream stat("/proc/self/task/" + id + "/stat");
      std::string line;
      std::getline(stat, line);
      // pid (name) state ...: the state follows the last parenthesis.
      const auto nameEnd = line.rfind(')');
      asleep = asleep && nameEnd != std::string::npos && line.compare(nameEnd, 3, ") S") == 0;
    }
    closedir(threads);
    if (asleep) return true;
    std::this_thread::yield();
  }
  return false;
}

// The exit status of a forked child; killed, and -1, if it is still running after a minute.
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

// Forks a child that starts a pool of its own and runs calls on it, its workers falling asleep
// between them; its exit status: 0 when every index ran once, -1 when it hung.
int childStartsAPoolOfItsOwn() {
  const pid_t child = fork();
  if (child == 0) {
    bool everyIndexOnce = setPoolThreads(3) == 3;
    for (int call = 0; call < 10; ++call) {
      Visits visits(30);
      parallelFor(30, 1, visits);
      for (int i = 0; i < 30; ++i) everyIndexOnce = everyIndexOnce && visits.runs[i].load() == 1;
      if (!otherThreadsFallAsleep()) _exit(2);
    }
    setPoolThreads(1);
    _exit(everyIndexOnce ? 0 : 1);
  }
  return child < 0 ? -2 : exitStatusWithinAMinute(child);
}

// A child forked while another thread keeps the pool busy (Python's multiprocessing forks so)
// finds nothing of the parent's pool locked.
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
    const int status = childStartsAPoolOfItsOwn();
    EXPECT_EQ(status, 0) << "fork " << fork << " (-1: the child hung)";
    if (status != 0) break;
  }
  stop.store(true);
  busy.join();
  setPoolThreads(1);
}

// A child forked while the pool's workers sleep between calls: they are no waiters of the
// child's, whose calls wake its own workers.
TEST(ParallelFor, AChildForkedWhileThePoolSleepsStartsAPoolOfItsOwn) {
  if (setPoolThreads(3) == 1) {
    GTEST_SKIP() << "this build has no pool of threads";
  }
  Visits visits(30);
  parallelFor(30, 1, visits);
  ASSERT_TRUE(otherThreadsFallAsleep());
  EXPECT_EQ(childStartsAPoolOfItsOwn(), 0) << "-1: the child hung";
  setPoolThreads(1);
}

// The threads of this process but the caller.
std::vector<pid_t> otherThreads() {
  std::vector<pid_t> others;
  DIR* threads = opendir("/proc/self/task");
  while (dirent* thread = readdir(threads)) {
    const pid_t id = static_cast<pid_t>(std::atol(thread->d_name));
    if (id != 0 && id != static_cast<pid_t>(syscall(SYS_gettid))) others.push_back(id);
  }
  closedir(threads);
  return others;
}

// A priority for one thread, where this process may set it (raising one needs CAP_SYS_NICE):
// without, the races below are rarer, not gone.
void setThreadPriority(pid_t thread, int nice) { (void)setpriority(PRIO_PROCESS, thread, nice); }

// A process that ends while another thread is inside a parallelFor (as a Python daemon thread
// steps while the interpreter exits) ends: its workers are not taken from under that call. On one
// core, the workers at the lowest priority and the other threads at the highest, so that the end
// comes while a call waits for them.
TEST(ParallelFor, AProcessEndsWhileAnotherThreadIsInsideACall) {
  for (int run = 1; run <= 5; ++run) {
    const pid_t child = fork();
    if (child == 0) {
      cpu_set_t oneCore;
      CPU_ZERO(&oneCore);
      CPU_SET(sched_getcpu(), &oneCore);
      sched_setaffinity(0, sizeof oneCore, &oneCore);
      if (setPoolThreads(2) == 1) _exit(0);  // no pool of threads in this build
      for (pid_t worker : otherThreads()) setThreadPriority(worker, 19);
      setThreadPriority(0, -20);
      static std::atomic<int> calls{0};
      std::thread([] {
        setThreadPriority(0, -20);
        for (;;) {
          Visits visits(1000);
          parallelFor(1000, 1, visits);
          calls.fetch_add(1);
        }
      }).detach();
      while (calls.load() < 10) {
        std::this_thread::yield();
      }
      std::exit(0);  // as main's return: the static objects' destructors run
    }
    ASSERT_GT(child, 0);
    const int status = exitStatusWithinAMinute(child);
    EXPECT_EQ(status, 0) << "run " << run << " (-1: the process hung at exit)";
    if (status != 0) break;
  }
}

}  // namespace
