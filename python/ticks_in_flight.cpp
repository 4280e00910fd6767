#include "ticks_in_flight.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <new>

namespace {

struct Ticking {
  std::mutex lock;
  std::condition_variable changed;  // the count fell to 0, or a fork ended
  int count = 0;                    // ticks in flight
  bool forking = false;             // a fork waits for them
};

// Never destroyed: a daemon thread may still be inside a tick while the process ends.
Ticking& ticking = *new Ticking;

// Before fork: no new tick, and none in flight. The lock stays held across the fork.
void holdTicksForFork() {
  std::unique_lock<std::mutex> guard(ticking.lock);
  ticking.forking = true;
  ticking.changed.wait(guard, [] { return ticking.count == 0; });
  guard.release();
}

void releaseTicksInParent() {
  ticking.forking = false;
  ticking.lock.unlock();
  ticking.changed.notify_all();
}

// The condition variable may count threads of the parent that waited to tick; the child's starts
// afresh.
void releaseTicksInChild() {
  ticking.forking = false;
  new (&ticking.changed) std::condition_variable();
  ticking.lock.unlock();
}

}  // namespace

TickInFlight::TickInFlight() {
  static const bool forksWait =
      pthread_atfork(holdTicksForFork, releaseTicksInParent, releaseTicksInChild) == 0;
  (void)forksWait;
  std::unique_lock<std::mutex> guard(ticking.lock);
  ticking.changed.wait(guard, [] { return !ticking.forking; });
  ++ticking.count;
}

TickInFlight::~TickInFlight() {
  const std::lock_guard<std::mutex> guard(ticking.lock);
  if (--ticking.count == 0 && ticking.forking) {
    ticking.changed.notify_all();
  }
}
