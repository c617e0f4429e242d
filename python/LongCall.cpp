/*
 * Keeps the first exception raised during a step and sets the cancel flag, so later steps return
 * before taking the GIL; RaiseIfStopped moves the exception out and throws it on.
 */
#include "LongCall.h"

namespace merovin::python {

void LongCall::Step(std::uint64_t done, std::uint64_t total) {
  if (cancel_.load(std::memory_order_relaxed)) return;
  py::gil_scoped_acquire gil;
  try {
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (!progress_.is_none()) progress_(done, total);
  } catch (py::error_already_set& e) {
    stopped_.emplace(std::move(e));
    cancel_.store(true, std::memory_order_relaxed);
  }
}

void LongCall::RaiseIfStopped() {
  if (!stopped_) return;
  py::error_already_set e = std::move(*stopped_);
  stopped_.reset();
  throw e;
}

}  // namespace merovin::python
