#include "without_gil.h"

#include <cxxabi.h>
#include <unistd.h>

namespace {

// A thread that must never return to Python sleeps here until the process ends.
[[noreturn]] void parkForGood() {
  for (;;) {
    pause();
  }
}

// The GIL back, or, for a thread shut out of the interpreter, parked (see the header). The check
// first, and the unwinding Python starts to end the thread caught, for a shutdown that begins
// while the thread waits for the GIL.
void takeGilBack(PyThreadState* state, bool mainThread) {
  if (!mainThread && _Py_IsFinalizing()) {
    parkForGood();
  }
  try {
    PyEval_RestoreThread(state);
  } catch (abi::__forced_unwind&) {
    parkForGood();
  }
}

}  // namespace

WithoutGil::WithoutGil()
    : mainThread(_PyOS_IsMainThread() != 0),
      nextCheck(std::chrono::steady_clock::now() + signalCheckInterval),
      state(PyEval_SaveThread()) {}

WithoutGil::~WithoutGil() { takeGilBack(state, mainThread); }

void WithoutGil::holdGil() { takeGilBack(state, mainThread); }

bool WithoutGil::interrupted() {
  if (!mainThread) {
    if (_Py_IsFinalizing()) {
      parkForGood();
    }
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now < nextCheck) {
    return false;
  }
  nextCheck = now + signalCheckInterval;
  takeGilBack(state, mainThread);
  const bool raised = PyErr_CheckSignals() != 0;
  state = PyEval_SaveThread();
  return raised;
}
