/*
 * Exposes memory the core owns to Python through the buffer protocol, without copying it.
 */
#include "Bytes.h"

namespace merovin::python {

void RegisterLentBytes(py::module_& module) {
  py::class_<LentBytes>(module, "_LentBytes", py::buffer_protocol(),
                        "Bytes that the core keeps; reached through memoryview only.")
      .def_buffer([](LentBytes& lent) {
        // buffer_info takes a mutable pointer; the readonly flag is what keeps Python from
        // writing.
        return py::buffer_info(const_cast<std::uint8_t*>(lent.bytes.data()), 1,
                               py::format_descriptor<std::uint8_t>::format(), 1,
                               {static_cast<py::ssize_t>(lent.bytes.size())}, {1}, /*readonly=*/true);
      });
}

py::memoryview Lend(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes) {
  // The memoryview references this object, whose shared_ptr keeps the bytes alive.
  py::object lent = py::cast(LentBytes{std::move(owner), bytes});
  return py::memoryview(lent);
}

}  // namespace merovin::python
