#pragma once
// The parts of the module _merovin, each bound in its own file.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

namespace merovin::python {

namespace py = pybind11;

struct ShowSession;

void BindShow(py::module_& module);
void BindDatabase(py::module_& module);
void BindExport(py::module_& module);
void BindChunks(py::module_& module);

// The contents list's columns with typed values, as to_pandas builds its
// frame from them: (title, kind, values, missing) with kind "int" or "time"
// (values: the int64 numbers packed in bytes; microseconds since 1970 UTC
// for times; missing: one byte a row, 1 where a row has no value, or None)
// or "text" (values: a list of cell texts, None where a row has none).
py::list TypedColumns(const ShowSession& session);

}  // namespace merovin::python

namespace merovin::db {
struct Tree;
}

namespace merovin::python {

// Database.check: ([(severity, check, file, offset, block id text, message,
// type)], summary dict). The GIL is released while the check runs.
py::tuple CheckTree(const db::Tree& tree, py::object progress);

// Database.timeline: ([stream dict], summary dict), each as the timeline
// command's JSON gives it (times in microseconds).
py::tuple TimelineOfTree(const db::Tree& tree, std::int64_t minGap, bool events, const std::string& stream,
                         std::int64_t from, std::int64_t to, py::object progress);

}  // namespace merovin::python
