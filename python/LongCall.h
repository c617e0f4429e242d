#pragma once
// A long call into the core (a check, a timeline's read of block files) runs
// with the GIL released. After each block it takes the GIL back for a
// moment: a pending signal (Ctrl-C: KeyboardInterrupt) or an exception of the
// progress callback stops the core's work soon, and is raised once the
// call has returned.
#include <pybind11/pybind11.h>

#include <atomic>
#include <cstdint>
#include <optional>

namespace merovin::python {

namespace py = pybind11;

class LongCall {
 public:
  // progress: None, or a callable taking (done, total).
  explicit LongCall(py::object progress) : progress_(std::move(progress)) {}

  // On the core's thread, without the GIL.
  void Step(std::uint64_t done, std::uint64_t total);
  const std::atomic<bool>* Cancel() const { return &cancel_; }
  // With the GIL, after the call: raises what stopped it, if anything did.
  void RaiseIfStopped();

 private:
  py::object progress_;
  std::atomic<bool> cancel_{false};
  std::optional<py::error_already_set> stopped_;
};

}  // namespace merovin::python
