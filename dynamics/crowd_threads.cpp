#include "crowd_threads.h"

#include "crowd.h"
#include "crowd_lanes.h"
#include "forward_dynamics.h"

#if defined(PAPERCROWD_CROWD_THREADS)

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace {

// The pool and the tick it is stepping. Everything is set before the threads are woken and read
// by them only until they report back: `generation` is raised and `pending` lowered with
// release-acquire ordering. A tick is a few tens of microseconds, less than it takes to wake a
// sleeping thread, so each side first spins a while on those two before it sleeps on `lock`.
struct CrowdPool {
  std::mutex busy;  // held by the one tick on the pool
  std::mutex lock;
  std::condition_variable start;
  std::condition_variable done;
  std::thread workers[maxCrowdThreads];
  int workerCount = 0;              // threads besides the caller's
  std::atomic<long> generation{0};  // counts ticks; a change wakes the workers
  std::atomic<int> pending{0};      // workers still stepping the current tick
  std::atomic<bool> stopping{false};

  FigureWorkspace workspaces[maxCrowdThreads];  // one per run of figures
  int runStart[maxCrowdThreads + 1];
  FigureState* momenta = nullptr;
  FigureState* angles = nullptr;
  int limbMode = 0, torsoMode = 0;
  double h = 0.0;

  ~CrowdPool();
};

CrowdPool pool;

void stepRun(int run) {
  stepCrowdFigures(pool.workspaces[run], pool.momenta, pool.angles, pool.limbMode, pool.torsoMode,
                   pool.h, pool.runStart[run], pool.runStart[run + 1]);
}

// Spins about a millisecond on `ready`, yielding the core each time, before the caller sleeps.
template <typename Ready>
bool spinUntil(Ready ready) {
  for (int spin = 0; spin < 4000; ++spin) {
    if (ready()) {
      return true;
    }
    std::this_thread::yield();
  }
  return ready();
}

// `seen` is the tick count when the thread was started: it steps only the ticks after it.
void workerLoop(int run, long seen) {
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
    stepRun(run);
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

CrowdPool::~CrowdPool() { stopWorkers(); }

// The cores this process may run on (taskset narrows them), else every core of the machine.
int usableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return CPU_COUNT(&cores);
  }
  return static_cast<int>(std::thread::hardware_concurrency());
}

// A child forked from a process with a running pool (Python's multiprocessing does this) has
// none of its threads: it forgets them, without joining, and steps on its one thread until it
// starts a pool of its own.
void forgetWorkersInChild() {
  for (int w = 0; w < pool.workerCount; ++w) {
    new (&pool.workers[w]) std::thread();
  }
  pool.workerCount = 0;
}

}  // namespace

int setCrowdThreads(int count) {
  const std::lock_guard<std::mutex> busy(pool.busy);
  if (count <= 0) {
    count = usableCores();
  }
  count = count < 1 ? 1 : count > maxCrowdThreads ? maxCrowdThreads : count;
  static const bool forkHandled = pthread_atfork(nullptr, nullptr, forgetWorkersInChild) == 0;
  (void)forkHandled;
  if (count - 1 != pool.workerCount) {
    stopWorkers();
    for (int w = 0; w < count - 1; ++w) {
      pool.workers[w] = std::thread(workerLoop, w + 1, pool.generation.load());
    }
    pool.workerCount = count - 1;
  }
  return count;
}

int crowdThreads() { return pool.workerCount + 1; }

void stepCrowdOnThreads(FigureWorkspace& workspace, FigureState momenta[], FigureState angles[],
                        int limbMode, int torsoMode, double h) {
  std::unique_lock<std::mutex> busy(pool.busy, std::try_to_lock);
  if (!busy.owns_lock() || pool.workerCount == 0) {
    stepCrowdFigures(workspace, momenta, angles, limbMode, torsoMode, h, 0, figureCount);
    return;
  }
  // Runs of whole lane groups, as even as they come; the last run takes what is left over.
  const int runs = pool.workerCount + 1;
  const int lanes = crowdLanes();
  const int groups = figureCount / lanes;
  for (int run = 0; run < runs; ++run) {
    pool.runStart[run] = lanes * (groups * run / runs);
    // Every run starts from the caller's drives, as every figure of a one-thread tick does.
    pool.workspaces[run].torques = workspace.torques;
  }
  pool.runStart[runs] = figureCount;
  pool.momenta = momenta;
  pool.angles = angles;
  pool.limbMode = limbMode;
  pool.torsoMode = torsoMode;
  pool.h = h;
  pool.pending.store(pool.workerCount, std::memory_order_relaxed);
  {
    const std::lock_guard<std::mutex> guard(pool.lock);
    pool.generation.fetch_add(1, std::memory_order_release);
  }
  pool.start.notify_all();
  stepRun(0);
  const auto finished = [] { return pool.pending.load(std::memory_order_acquire) == 0; };
  if (!spinUntil(finished)) {
    std::unique_lock<std::mutex> guard(pool.lock);
    pool.done.wait(guard, finished);
  }
  // The last figure's drives and PD torques, as after a one-thread tick.
  workspace.torques = pool.workspaces[runs - 1].torques;
  workspace.lanesStepped = pool.workspaces[runs - 1].lanesStepped;
}

#else

int setCrowdThreads(int) { return 1; }
int crowdThreads() { return 1; }

void stepCrowdOnThreads(FigureWorkspace& workspace, FigureState momenta[], FigureState angles[],
                        int limbMode, int torsoMode, double h) {
  stepCrowdFigures(workspace, momenta, angles, limbMode, torsoMode, h, 0, figureCount);
}

#endif
