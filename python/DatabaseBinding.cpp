// merovin.open and its Database: a tree of one or more database types, as
// the whole-database commands read it.
#include <pybind11/stl.h>

#include "Bindings.h"
#include "Errors.h"
#include "database/Database.h"
#include "records/ValueForms.h"

namespace merovin::python {
namespace {

using TreeHolder = std::shared_ptr<db::Tree>;  // never changed after it opens

TreeHolder OpenTree(const std::string& path) {
  std::optional<db::Tree> tree;
  {
    py::gil_scoped_release unlocked;
    tree = db::Tree::Open(path);
  }
  if (!tree) {
    RequireEntry(path);
    RaiseDatabaseError(path + ": no database found (no readable schema file)");
  }
  return std::make_shared<db::Tree>(std::move(*tree));
}

// (text, type, block count) of every stream, type after type.
py::list Streams(const db::Tree& tree) {
  py::list list;
  for (const db::Database& database : tree.types)
    for (const db::Database::Stream& s : database.Streams())
      list.append(py::make_tuple(FormatStreamId(s.key.guid, s.key.index), database.Where().type, s.blocks.size()));
  return list;
}

// Every schema record: (id, id text, stream text, type, start, end, recType,
// order, flags, schema offset, (index, data, timeline file paths)).
py::list Blocks(const db::Tree& tree) {
  py::list list;
  for (const db::Database& database : tree.types) {
    for (const db::SchemaEntry& b : database.Blocks()) {
      py::tuple files = py::make_tuple(database.BlockFilePath(b.id, kinds::FileKind::BlobIndex),
                                       database.BlockFilePath(b.id, kinds::FileKind::BlobData),
                                       database.BlockFilePath(b.id, kinds::FileKind::BlobTimeline));
      list.append(py::make_tuple(b.id, FormatBlockId(b.id), FormatStreamId(b.stream.guid, b.stream.index),
                                 database.Where().type, b.startTime, b.endTime, b.recType, b.order, b.flags,
                                 b.offset, files));
    }
  }
  return list;
}

}  // namespace

void BindDatabase(py::module_& m) {
  py::class_<db::Tree, TreeHolder>(m, "_Tree", "A database tree as the whole-database commands read it.")
      .def_property_readonly("root", [](const db::Tree& t) { return t.root; })
      .def_property_readonly("types",
                             [](const db::Tree& t) {
                               std::vector<int> types;
                               for (const db::Database& d : t.types) types.push_back(d.Where().type);
                               return types;
                             })
      .def("streams", &Streams)
      .def("blocks", &Blocks)
      .def("check", [](const db::Tree& t, py::object progress) { return CheckTree(t, std::move(progress)); },
           py::arg("progress"))
      .def("timeline", &TimelineOfTree, py::arg("min_gap"), py::arg("events"), py::arg("stream"), py::arg("start"),
           py::arg("end"), py::arg("progress"));
  m.def("_open", &OpenTree, py::arg("path"));
}

}  // namespace merovin::python
