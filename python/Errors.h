#pragma once
// How the core's failures reach Python: the system's own exceptions for a
// path that cannot be read, merovin.DatabaseError for a tree that is no
// database.
#include <pybind11/pybind11.h>

#include <string>

namespace merovin::python {

namespace py = pybind11;

// Adds merovin.DatabaseError to the module.
void RegisterErrors(py::module_& module);

[[noreturn]] void RaiseDatabaseError(const std::string& message);
[[noreturn]] void RaiseValueError(const std::string& message);

// Raises what Python raises for a path it cannot open for reading:
// FileNotFoundError when nothing is there, PermissionError when something is
// there that may not be read, IsADirectoryError for a folder, ValueError for
// a FIFO or device. Returns only when the path names a regular file that
// opens.
void RequireReadableFile(const std::string& path);
// The same for a path that may be a folder too: returns when anything is
// there to look at.
void RequireEntry(const std::string& path);

}  // namespace merovin::python
