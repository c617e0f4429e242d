// Database.export: the footage export of merovin-cli export, its statuses
// raised as Python's exceptions.
#include <pybind11/stl.h>

#include <cerrno>

#include "Bindings.h"
#include "Errors.h"
#include "LongCall.h"
#include "base/TypedText.h"
#include "export/Export.h"

namespace merovin::python {
namespace {

using footage::ExportStatus;

// A block as an int or as text in any form the command line takes.
std::optional<std::uint32_t> BlockArgument(const py::object& block) {
  // None leaves the request's block unset, as does leaving out either time bound.
  if (block.is_none()) return std::nullopt;
  if (py::isinstance<py::str>(block)) {
    const std::string text = block.cast<std::string>();
    if (std::optional<std::uint32_t> id = ParseBlockIdText(text)) return id;
    RaiseValueError("block: not a block id: '" + text + "'");
  }
  // Python's bool is a subclass of int, so without the first test True would pass as block 1.
  if (py::isinstance<py::bool_>(block) || !py::isinstance<py::int_>(block))
    throw py::type_error("block is an int or a block id text");
  const auto id = block.cast<long long>();
  // The range is checked while the value is still 64 bits wide: 4294967296 raises here, where the
  // cast below would wrap it to block 0.
  if (id < 0 || id > 0xFFFFFFFFLL) RaiseValueError("block: not a 32-bit block id");
  return static_cast<std::uint32_t>(id);
}

}  // namespace

py::dict ExportDatabase(const std::string& source, const std::string& outDir, const std::string& stream,
                        const py::object& block, std::optional<std::int64_t> from, std::optional<std::int64_t> to,
                        bool force, py::object progress) {
  footage::ExportRequest request;
  request.source = source;
  request.outDir = outDir;
  request.stream = stream;
  request.block = BlockArgument(block);
  request.from = from;
  request.to = to;
  request.force = force;
  // The bounds are compared only when both are given, and equal ones pass: 5 to 5 goes on, 5 to 4
  // raises.
  if (from && to && *to < *from) RaiseValueError("end lies before start");

  // Built while the GIL is held, since it takes over a Python object, and outside the block below
  // because the export uses its cancel flag and its stored exception is read afterwards.
  LongCall call(std::move(progress));
  footage::ExportSummary s;
  {
    py::gil_scoped_release unlocked;
    s = footage::ExportFootage(
        request, [&](const footage::ExportProgress& p) { call.Step(p.done, p.total); }, call.Cancel());
  }
  // This has to come before the status is looked at: after a Ctrl-C or a failing callback the
  // Cancelled case below would otherwise return a dict as if the export had finished.
  call.RaiseIfStopped();
  switch (s.status) {
    case ExportStatus::Done:
    case ExportStatus::Cancelled: break;
    case ExportStatus::NoDatabase: RaiseDatabaseError(s.message);
    case ExportStatus::NothingMatches:
    case ExportStatus::OutputInvalid: RaiseValueError(s.message);
    case ExportStatus::OutputExists:
      // Given the three-part tuple, Python fills in errno, strerror and filename of the exception.
      PyErr_SetObject(PyExc_FileExistsError, py::make_tuple(EEXIST, s.message, outDir).ptr());
      throw py::error_already_set();
    case ExportStatus::WriteFailed:
      PyErr_SetObject(PyExc_OSError, py::make_tuple(EIO, s.message, outDir).ptr());
      throw py::error_already_set();
  }
  py::dict d;
  d["files"] = s.files;
  d["chunks_exported"] = s.chunksExported;
  d["chunks_skipped"] = s.chunksSkipped;
  d["bytes_exported"] = s.bytesExported;
  d["damaged_ranges"] = s.damagedRanges;
  d["bytes_lost"] = s.damagedBytes;
  d["time_lost"] = s.timeLost;
  d["problems"] = s.problems;
  return d;
}

void BindExport(py::module_& m) {
  m.def("_export", &ExportDatabase, py::arg("source"), py::arg("outdir"), py::arg("stream"), py::arg("block"),
        py::arg("start"), py::arg("end"), py::arg("force"), py::arg("progress"));
}

}  // namespace merovin::python
