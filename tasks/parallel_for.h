#pragma once

// A small pool of threads that runs ranges of independent work side by side. It knows nothing of
// what the work is: the crowd step hands it lane groups, its tests hand it counters.
//
// parallelFor(count, grain, task) splits [0, count) into consecutive ranges, as many as the pool
// has threads (the caller's included) but none shorter than grain items where count allows, and
// calls task(begin, end, worker) once for each range: range 0 on the calling thread, the others on
// the pool's threads, with worker the range's number, 0 .. poolThreads() - 1, so that a task may
// keep scratch per range in an array of maxPoolThreads. It returns when every range is done, and
// allocates nothing. Called while the pool runs another parallelFor (from another thread, or from
// inside a task), it runs the whole of [0, count) on the calling thread as worker 0.
//
// The pool's threads live until setPoolThreads(1) or the end of the program. A child forked while
// they run has none of them, and runs every parallelFor on its one thread until it asks again.

constexpr int maxPoolThreads = 16;

// How many threads run a parallelFor from now on, the caller's included: 0 for one per core that
// this process may run on (taskset -c 0 gives one), 1 for the calling thread alone (the default),
// at most maxPoolThreads. Starts or stops the pool's threads; call it while no parallelFor runs.
// Returns the count chosen: 1 where this build has no threads (the browser, Windows).
int setPoolThreads(int count);
int poolThreads();

// The untyped form the template below calls: task(context, begin, end, worker).
using RangeTask = void (*)(void* context, int begin, int end, int worker);
void runParallelFor(int count, int grain, RangeTask task, void* context);

template <typename Task>
void parallelFor(int count, int grain, Task& task) {
  runParallelFor(
      count, grain,
      [](void* context, int begin, int end, int worker) {
        (*static_cast<Task*>(context))(begin, end, worker);
      },
      &task);
}
