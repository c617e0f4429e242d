#pragma once
// Bytes that the core keeps, lent to Python as a read-only memoryview
// without a copy: the view keeps their owner alive.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <span>

namespace merovin::python {

namespace py = pybind11;

struct LentBytes {
  std::shared_ptr<const void> owner;
  std::span<const std::uint8_t> bytes;
};

void RegisterLentBytes(py::module_& module);
// A memoryview of the bytes that holds their owner.
py::memoryview Lend(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes);

}  // namespace merovin::python
