#include "without_gil.h"

#include <cxxabi.h>
#include <pybind11/pybind11.h>
#include <pythread.h>
#include <unistd.h>

#include <atomic>

namespace py = pybind11;

namespace {

// threading.main_thread()'s id: Python's main thread, the one that runs signal handlers. Read at
// import, which may happen on any thread, and again in the child after each fork, where the forking
// thread becomes the main one. threading takes for main the thread that first imports it: the
// main one, unless a thread started through _thread, not threading, imports it first.
// Python 3.6 gives a thread's id as a long, later ones as an unsigned long.
using ThreadIdent = decltype(PyThread_get_thread_ident());
std::atomic<ThreadIdent> mainThreadIdent{0};

void recordMainThread() {
  mainThreadIdent =
      py::module_::import("threading").attr("main_thread")().attr("ident").cast<ThreadIdent>();
}

#if PY_VERSION_HEX < 0x030D0000
// Before 3.13 Python tells whether it shuts down only to a thread holding the GIL
// (sys.is_finalizing()). Its exit handlers run first in the shutdown, once every non-daemon thread
// has ended, the last registered first: from ours (registered at import) on, the interpreter counts
// as shutting down here. A thread that an exit handler registered before the import starts, and
// that steps a crowd, would stop at its first piece of work: no program of ours does that.
std::atomic<bool> exitHandlersRan{false};
#endif

bool interpreterShutsDown() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing() != 0;
#else
  return exitHandlersRan;
#endif
}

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
  if (!mainThread && interpreterShutsDown()) {
    parkForGood();
  }
  try {
    PyEval_RestoreThread(state);
  } catch (abi::__forced_unwind&) {
    parkForGood();
  }
}

}  // namespace

void watchInterpreter() {
  recordMainThread();
  const py::module_ os = py::module_::import("os");
  if (py::hasattr(os, "register_at_fork")) {  // Python 3.7 on
    os.attr("register_at_fork")(py::arg("after_in_child") = py::cpp_function(&recordMainThread));
  }
#if PY_VERSION_HEX < 0x030D0000
  py::module_::import("atexit").attr("register")(py::cpp_function([] { exitHandlersRan = true; }));
#endif
}

WithoutGil::WithoutGil()
    : mainThread(PyThread_get_thread_ident() == mainThreadIdent),
      nextCheck(std::chrono::steady_clock::now() + signalCheckInterval),
      state(PyEval_SaveThread()) {}

WithoutGil::~WithoutGil() { takeGilBack(state, mainThread); }

void WithoutGil::holdGil() { takeGilBack(state, mainThread); }

bool WithoutGil::interrupted() {
  if (!mainThread) {
    if (interpreterShutsDown()) {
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
