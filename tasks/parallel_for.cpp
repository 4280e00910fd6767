#include "parallel_for.h"

// The number of ranges and where each begins: as even as they come, none shorter than grain where
// count allows.
static int splitRanges(int start[maxPoolThreads + 1], int count, int grain, int threads) {
  const int longEnough = grain > 0 && count / grain > 0 ? count / grain : 1;
  const int ranges = threads < longEnough ? threads : longEnough;
  for (int r = 0; r <= ranges; ++r) {
    start[r] = static_cast<int>(static_cast<long long>(count) * r / ranges);
  }
  return ranges;
}

#if defined(PAPERCROWD_THREADS)

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace {

// The pool and the parallelFor it is running. Everything is set before the threads are woken and
// read by them only until they report back: `generation` is raised and `pending` lowered with
// release-acquire ordering. A range of the crowd step is a few tens of microseconds, less than it
// takes to wake a sleeping thread, so each side first spins a while on those two before it sleeps
// on `lock`.
struct Pool {
  std::mutex busy;  // held by the one parallelFor on the pool, by setPoolThreads and across fork
  std::mutex lock;
  std::condition_variable start;
  std::condition_variable done;
  std::thread workers[maxPoolThreads];
  std::atomic<int> workerCount{0};  // threads besides the caller's; changed while holding busy
  std::atomic<long> generation{0};  // counts parallelFor calls; a change wakes the workers
  std::atomic<int> pending{0};      // workers still running their range
  std::atomic<bool> stopping{false};

  int rangeStart[maxPoolThreads + 1];
  int ranges = 0;
  RangeTask task = nullptr;
  void* context = nullptr;

  Pool();
};

// Never destroyed. Stopping the workers at exit would race with a thread still inside a
// parallelFor then (a Python daemon thread goes on stepping while the interpreter shuts down):
// its workers would leave with its ranges undone, and it would wait for them for ever. The
// process's end stops them instead.
Pool& pool = *new Pool;

// Spins about a millisecond on `ready`, yielding the core each time, before the caller sleeps.
// The clock bounds it as well as the count: on a busy machine each yield may give the core away
// for a whole time slice, and 4000 of them would keep an idle thread awake for seconds.
template <typename Ready>
bool spinUntil(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
  for (int spin = 0; spin < 4000 && std::chrono::steady_clock::now() < until; ++spin) {
    if (ready()) {
      return true;
    }
    std::this_thread::yield();
  }
  return ready();
}

// Worker `worker` runs range `worker` of every parallelFor that has one for it. `seen` is the
// generation when the thread was started: it runs only the calls after it.
void workerLoop(int worker, long seen) {
  for (;;) {
    const auto woken = [&] {
      return pool.stopping.load(std::memory_order_acquire) ||
             pool.generation.load(std::memory_order_acquire) != seen;
    };
    if (!spinUntil(woken)) {
      std::unique_lock<std::mutex> guard(pool.lock);
      pool.start.wait(guard, woken);
    }
    if (pool.stopping.load(std::memory_order_acquire)) {
      return;
    }
    seen = pool.generation.load(std::memory_order_acquire);
    if (worker < pool.ranges) {
      pool.task(pool.context, pool.rangeStart[worker], pool.rangeStart[worker + 1], worker);
    }
    if (pool.pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      const std::lock_guard<std::mutex> guard(pool.lock);
      pool.done.notify_one();
    }
  }
}

void stopWorkers() {
  {
    const std::lock_guard<std::mutex> guard(pool.lock);
    pool.stopping.store(true, std::memory_order_release);
  }
  pool.start.notify_all();
  for (int w = 0; w < pool.workerCount; ++w) {
    pool.workers[w].join();
  }
  pool.workerCount = 0;
  pool.stopping.store(false, std::memory_order_release);
}

// The cores this process may run on (taskset narrows them), else every core of the machine.
int usableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return CPU_COUNT(&cores);
  }
  return static_cast<int>(std::thread::hardware_concurrency());
}

// Fork waits for the call on the pool to end and holds both locks, so that the child inherits
// them from its own thread, and the pool's state between two calls.
void holdPoolForFork() {
  pool.busy.lock();
  pool.lock.lock();
}

void releasePoolAfterFork() {
  pool.lock.unlock();
  pool.busy.unlock();
}

// A child forked from a process with a running pool (Python's multiprocessing does this) has none
// of its threads: it forgets them, without joining, and runs on its one thread until it starts a
// pool of its own. The condition variables may still count the parent's sleeping workers as
// waiters, who would never wake to be counted out: the child's start afresh.
void startChildWithoutWorkers() {
  for (int w = 0; w < pool.workerCount; ++w) {
    new (&pool.workers[w]) std::thread();
  }
  pool.workerCount = 0;
  new (&pool.start) std::condition_variable();
  new (&pool.done) std::condition_variable();
  releasePoolAfterFork();
}

Pool::Pool() { pthread_atfork(holdPoolForFork, releasePoolAfterFork, startChildWithoutWorkers); }

}  // namespace

int setPoolThreads(int count) {
  const std::lock_guard<std::mutex> busy(pool.busy);
  if (count <= 0) {
    count = usableCores();
  }
  count = count < 1 ? 1 : count > maxPoolThreads ? maxPoolThreads : count;
  if (count - 1 != pool.workerCount) {
    stopWorkers();
    int started = 0;
    try {
      for (; started < count - 1; ++started) {
        pool.workers[started] = std::thread(workerLoop, started + 1, pool.generation.load());
      }
    } catch (const std::exception&) {
      // No thread to be had (a process limit): the pool runs on those that started.
    }
    pool.workerCount = started;
  }
  return pool.workerCount + 1;
}

int poolThreads() { return pool.workerCount + 1; }

void runParallelFor(int count, int grain, RangeTask task, void* context, int maxRanges) {
  if (maxRanges == 1) {
    task(context, 0, count, 0);
    return;
  }
  std::unique_lock<std::mutex> busy(pool.busy, std::try_to_lock);
  if (!busy.owns_lock() || pool.workerCount == 0) {
    task(context, 0, count, 0);
    return;
  }
  const int threads = pool.workerCount + 1;
  pool.ranges = splitRanges(pool.rangeStart, count, grain,
                            maxRanges > 0 && maxRanges < threads ? maxRanges : threads);
  pool.task = task;
  pool.context = context;
  // Every worker reports back, with a range or without one.
  pool.pending.store(pool.workerCount, std::memory_order_relaxed);
  {
    const std::lock_guard<std::mutex> guard(pool.lock);
    pool.generation.fetch_add(1, std::memory_order_release);
  }
  pool.start.notify_all();
  task(context, pool.rangeStart[0], pool.rangeStart[1], 0);
  const auto finished = [] { return pool.pending.load(std::memory_order_acquire) == 0; };
  if (!spinUntil(finished)) {
    std::unique_lock<std::mutex> guard(pool.lock);
    pool.done.wait(guard, finished);
  }
}

#else

int setPoolThreads(int) { return 1; }
int poolThreads() { return 1; }

void runParallelFor(int count, int grain, RangeTask task, void* context, int) {
  int start[maxPoolThreads + 1];
  splitRanges(start, count, grain, 1);
  task(context, start[0], start[1], 0);
}

#endif
