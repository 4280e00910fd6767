#pragma once

// A small pool of threads that runs ranges of independent work side by side. It knows nothing of
// what the work is: the crowd step hands it lane groups, its tests hand it counters.
//
// The contract: who may call what, from which thread, across fork and at exit.
// - parallelFor: any thread, at any time, from several threads at once and from inside a task.
//   One call at a time has the pool; a call that finds it busy runs whole on its own thread.
// - setPoolThreads, poolThreads: any thread, at any time, except from inside a task (it would wait
//   for the call that runs the task). setPoolThreads waits for the call on the pool to end; calls
//   made meanwhile run on their own threads.
// - A task must not throw, and must not fork.
// - fork, from any thread but a task's: it waits for the call on the pool to end. The child has
//   none of the pool's threads and nothing of the pool locked: it runs every parallelFor on its
//   one thread until it asks for threads again, which it may.
// - A thread that fails to start (a process limit) is left out: the pool runs on those that
//   started, and setPoolThreads returns how many run.
// - At exit the pool is not torn down: its threads end with the process, so that a thread still
//   inside a parallelFor while the program ends (a Python daemon thread) is never left waiting
//   for workers that have gone.
//
// parallelFor(count, grain, task) splits [0, count) into consecutive ranges, as many as the pool
// has threads (the caller's included) but none shorter than grain items where count allows, and
// calls task(begin, end, worker) once for each range: range 0 on the calling thread, the others on
// the pool's threads, with worker the range's number, 0 .. poolThreads() - 1, so that a task may
// keep scratch per range in an array of maxPoolThreads. It returns when every range is done, and
// allocates nothing. A call that finds the pool busy runs the whole of [0, count) on the calling
// thread as worker 0. maxRanges, where positive, caps the ranges (and so the threads) of this call:
// 1 runs the whole of [0, count) on the calling thread without touching the pool.

constexpr int maxPoolThreads = 16;

// How many threads run a parallelFor from now on, the caller's included: 0 for one per core that
// this process may run on (taskset -c 0 gives one), 1 for the calling thread alone (the default),
// at most maxPoolThreads. Starts or stops the pool's threads. Returns the count that runs: 1 where
// this build has no threads (the browser, Windows), fewer than asked where threads failed to start.
int setPoolThreads(int count);
int poolThreads();

// The untyped form the template below calls: task(context, begin, end, worker).
using RangeTask = void (*)(void* context, int begin, int end, int worker);
void runParallelFor(int count, int grain, RangeTask task, void* context, int maxRanges);

template <typename Task>
void parallelFor(int count, int grain, Task& task, int maxRanges = 0) {
  runParallelFor(
      count, grain,
      [](void* context, int begin, int end, int worker) {
        (*static_cast<Task*>(context))(begin, end, worker);
      },
      &task, maxRanges);
}
