#pragma once

// A long loop in C++ run without the GIL, so that other Python threads run meanwhile, that still
// answers Ctrl-C. Make one with the GIL held; between two whole pieces of work ask interrupted()
// and stop when it says so. After its scope the GIL is held again, and py::error_already_set
// raises what the signal's handler raised (KeyboardInterrupt for Ctrl-C):
//
//   bool stopped = false;
//   {
//     WithoutGil released;
//     for (...) {
//       if (released.interrupted()) { stopped = true; break; }
//       ...one piece...
//     }
//   }
//   if (stopped) throw py::error_already_set();
//
// Python runs signal handlers on its main thread only: there interrupted() runs them every
// signalCheckInterval, taking the GIL for that moment; on any other thread it never takes it.
//
// Once the interpreter shuts down, a thread other than the one shutting it down never returns to
// Python: Python 3.11 ends such a thread from inside the call that takes the GIL back, by
// unwinding C++ frames that may not be unwound, which aborts the process. Here that thread stops
// at a whole piece of work instead (interrupted(), or the end of the scope) and sleeps there until
// the process ends.

#include <Python.h>

#include <chrono>

// Ctrl-C stops a loop within this and one piece of work.
constexpr std::chrono::milliseconds signalCheckInterval{50};

// Called once as the module is imported, with the GIL held: learns which thread is Python's main
// one and when the interpreter begins to shut down (see without_gil.cpp).
void watchInterpreter();

struct WithoutGil {
  WithoutGil();
  ~WithoutGil();
  WithoutGil(const WithoutGil&) = delete;
  WithoutGil& operator=(const WithoutGil&) = delete;

  // True when a signal's handler raised: the exception waits for the GIL's return.
  bool interrupted();

  // Runs call() with the GIL held for that moment, on any thread. A Python error it leaves set
  // waits, like a signal's, for the GIL's return; call() must not throw.
  template <typename Call>
  void withGil(Call&& call) {
    holdGil();
    call();
    state = PyEval_SaveThread();
  }

  void holdGil();

  const bool mainThread;  // the one thread Python runs signal handlers on
  std::chrono::steady_clock::time_point nextCheck;
  PyThreadState* state;  // this thread's Python state while the GIL is released
};
