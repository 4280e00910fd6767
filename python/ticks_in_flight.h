#pragma once

// A tick of a crowd, counted while it runs, so that fork waits for every tick in flight: a child
// forked while other threads step crowds (Python's multiprocessing forks) finds every crowd at a
// whole tick, and no crowd's lock held by a thread it does not have. Hold one around each tick
// and take the crowd's lock inside it; a tick that begins while a fork waits waits for the fork.
struct TickInFlight {
  TickInFlight();
  ~TickInFlight();
  TickInFlight(const TickInFlight&) = delete;
  TickInFlight& operator=(const TickInFlight&) = delete;
};
