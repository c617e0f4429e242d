// Database.check: the whole-database check of merovin-cli check, its
// findings and summary handed over as the command's JSON gives them.
#include <pybind11/stl.h>

#include "Bindings.h"
#include "LongCall.h"
#include "check/Checker.h"
#include "records/ValueForms.h"

namespace merovin::python {

py::tuple CheckTree(const db::Tree& tree, py::object progress) {
  // Findings are kept as C++ values because Python objects must not be made while the GIL is
  // released. The severity and check name are only views, so their text must outlive this call's
  // use of them; the file and message are copies.
  struct Kept {
    std::string_view severity, check;
    std::string file;
    std::optional<std::uint64_t> offset;
    std::optional<std::string> blockId;
    std::string message;
    int type;
  };
  std::vector<Kept> findings;
  LongCall call(std::move(progress));
  check::CheckSummary summary;
  {
    // Holds for this block only; the lists and dict below are built with the GIL taken again.
    py::gil_scoped_release unlocked;
    check::CheckControl control;
    control.sink = [&](const check::Finding& f) {
      // The block id is formed as text here, and a finding without one keeps nullopt, which Python
      // sees as None.
      findings.push_back({check::SeverityName(f.severity), f.check, f.file, f.offset,
                          f.blockId ? std::optional<std::string>(FormatBlockId(*f.blockId)) : std::nullopt,
                          f.message, f.type});
    };
    control.progress = [&](const check::CheckProgress& p) { call.Step(p.blocksDone, p.blocksTotal); };
    control.cancel = call.Cancel();
    summary = check::CheckTree(tree, control);
  }
  // Comes after the GIL is back, since raising needs it, and before any result is built.
  call.RaiseIfStopped();
  py::list list;
  for (const Kept& f : findings)
    list.append(py::make_tuple(f.severity, f.check, f.file, f.offset, f.blockId, f.message, f.type));
  py::dict s;
  s["files"] = summary.files;
  s["bytes"] = summary.bytes;
  s["blocks"] = summary.blocks;
  s["errors"] = summary.errors;
  s["warnings"] = summary.warnings;
  s["infos"] = summary.infos;
  s["bytes_lost"] = summary.bytesLost;
  s["time_lost"] = summary.timeLost;
  return py::make_tuple(list, s);
}

}  // namespace merovin::python
