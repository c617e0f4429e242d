// merovin.show and its Table: the two tables of a shown file, their cells
// formed as the command line prints them, the record bytes lent as they are
// stored.
#include <pybind11/stl.h>

#include <optional>

#include "Bindings.h"
#include "Bytes.h"
#include "Errors.h"
#include "ShowSession.h"
#include "app/ShowOutcome.h"

namespace merovin::python {
namespace {

using Session = std::shared_ptr<ShowSession>;

// Each text is copied into its own string, so the result stays valid when the buffer is reused for
// the next cell and gone after the return.
std::vector<std::string> RowCells(const Table& table, std::size_t row) {
  std::vector<std::string> cells;
  cells.reserve(table.ColumnCount());
  CellBuffer buffer;
  table.ForEachCell(row, buffer, [&](std::size_t, std::string_view text) { cells.emplace_back(text); });
  return cells;
}

// A row index as Python writes it (negative from the end); IndexError
// outside the rows.
std::size_t RowIndex(const Table& table, py::ssize_t row) {
  // The count is made signed so that negative rows compare properly. With 5 rows, -1 becomes 4,
  // while -6 becomes -1 and raises, as does 5; an empty table raises for every index.
  const auto count = static_cast<py::ssize_t>(table.RowCount());
  if (row < 0) row += count;
  // The IndexError is also what ends a Python for loop over Rows: the class defines no __iter__,
  // so Python calls __getitem__ with 0, 1, 2 and so on until this is thrown.
  if (row < 0 || row >= count) throw py::index_error("row out of range");
  return static_cast<std::size_t>(row);
}

// The record of a contents row; none for a text row.
std::optional<RecordRow> RecordAt(const ShowSession& session, py::ssize_t row) {
  // Text rows come first in the contents list and records after them, so the two are numbered
  // apart. With 2 text rows, row 1 has no record and row 5 is record 3.
  const Table& t = session.Contents();
  const std::size_t index = RowIndex(t, row);
  if (index < t.TextRowCount()) return std::nullopt;
  return t.Record(index - t.TextRowCount());
}

// The contents list's rows, each formed when asked for.
struct Rows {
  // A shared reference, so rows taken from a Table remain readable after Python has dropped the
  // Table itself.
  Session session;
};

}  // namespace

// The session is known only to this function until it is returned, so no other Python thread can
// reach it while it is being filled without the GIL.
std::shared_ptr<ShowSession> ShowPath(const std::string& path) {
  auto session = std::make_shared<ShowSession>();
  {
    py::gil_scoped_release unlocked;
    // The path box has to be set first, because OnRefresh takes the path to show from it.
    session->controller.SetPathBox(path);
    session->controller.OnRefresh();
    const Controller& c = session->controller;
    // The facts are drawn from the finished run: view kind, outcome and contents are settled only
    // once OnRefresh has returned.
    session->facts = DescribeShownFile(c.GetViewKind(), c.Outcome(), c.ContentsList());
  }
  // Two failures are told apart here, with the GIL held again as raising needs it. If no view took
  // the path, its outcome gives the reason for a ValueError; if a view did but the file did not
  // open, RequireReadableFile looks at the path again to pick the fitting exception.
  if (!session->facts.opened) {
    if (session->controller.GetViewKind() == ViewKind::None)
      RaiseValueError(path + ": " + ShowFailureReason(ViewKind::None, session->controller.Outcome()));
    RequireReadableFile(session->controller.CurrentPath());
  }
  return session;
}

void BindShow(py::module_& m) {
  py::class_<Rows>(m, "Rows",
                   "The contents list's rows: a sequence whose items are lists of cell texts, formed when read.")
      .def("__len__", [](const Rows& r) { return r.session->Contents().RowCount(); }, "The number of rows.")
      .def(
          "__getitem__",
          [](const Rows& r, py::ssize_t row) {
            const Table& t = r.session->Contents();
            return RowCells(t, RowIndex(t, row));
          },
          py::arg("row"), "A row's cell texts, as merovin-cli show prints them; negative rows count from the end.");

  // The holder is the same shared pointer type that ShowPath returns. That lets rows and raw take
  // the holder itself and pass ownership on, where the other members need only a reference.
  py::class_<ShowSession, Session>(m, "Table", R"(The two tables of a shown file, as merovin-cli show prints them.

Made by merovin.show(path). `header` is the header list as (item, contents)
pairs, `columns` the contents list's column titles, `rows` its rows (cell
texts, formed when read), `messages` the message boxes of the file shown.)")
      .def_property_readonly("path", [](const ShowSession& s) { return s.controller.CurrentPath(); },
                             "The path shown.")
      .def_property_readonly("view", [](const ShowSession& s) { return std::string(ViewKindName(s.controller.GetViewKind())); },
                             "The view that filled the tables: Schema, LastWriteBlock, BlobIndex, BlobData or BlobTimeline.")
      .def_property_readonly(
          "header",
          [](const ShowSession& s) {
            std::vector<std::pair<std::string, std::string>> pairs;
            const Table& h = s.controller.HeaderList();
            for (std::size_t r = 0; r < h.RowCount(); ++r) pairs.emplace_back(h.CellText(r, 0), h.CellText(r, 1));
            return pairs;
          },
          "The header list: (item, contents) pairs in order.")
      .def_property_readonly(
          "columns",
          [](const ShowSession& s) {
            std::vector<std::string> titles;
            for (const Column& c : s.Contents().Columns()) titles.push_back(c.title);
            return titles;
          },
          "The contents list's column titles.")
      .def_property_readonly("rows", [](const Session& s) { return Rows{s}; },
                             "The contents list's rows: a sequence of lists of cell texts.")
      .def_property_readonly("messages", [](const ShowSession& s) { return s.host.messages; },
                             "The message boxes shown for the file, in order (\"Broken!!!\", say).")
      .def_property_readonly(
          "problem",
          [](const ShowSession& s) -> py::object {
            // An empty problem text means there is nothing to report, and becomes None so that
            // Python code can test for it directly.
            if (s.facts.problem.empty()) return py::none();
            return py::str(s.facts.problem);
          },
          "Why the file shows less than it should (\"the file ends early (...)\"), or None.")
      .def("__len__", [](const ShowSession& s) { return s.Contents().RowCount(); }, "The number of contents rows.")
      .def(
          "raw",
          [](const Session& s, py::ssize_t row) -> py::object {
            const std::optional<RecordRow> record = RecordAt(*s, row);
            // Both branches are turned into py::object because the conditional needs one common
            // type.
            return record ? py::object(Lend(s, record->bytes)) : py::object(py::none());
          },
          py::arg("row"),
          R"(The stored bytes of a contents row's record, as a read-only memoryview (no copy).

The view keeps the table alive. None for a row that holds no record.)")
      .def(
          "offset",
          [](const ShowSession& s, py::ssize_t row) -> py::object {
            const std::optional<RecordRow> record = RecordAt(s, row);
            // The test is on the optional and not on the number, so a record at file position 0
            // gives 0 and not None.
            return record ? py::object(py::int_(record->offset)) : py::object(py::none());
          },
          py::arg("row"), "The file position of a contents row's record; None for a row that holds no record.")
      .def(
          "broken",
          [](const ShowSession& s, py::ssize_t row) {
            const std::optional<RecordRow> record = RecordAt(s, row);
            // A text row has no record and so counts as not broken, where raw and offset give None
            // for it.
            return record && (record->flags & kRowBroken) != 0;
          },
          py::arg("row"), "Whether a contents row is a broken record (shown as \"Broken\").")
      .def("_typed_columns", &TypedColumns, "The contents list's columns with typed values, for to_pandas.");

  m.def("_show", &ShowPath, py::arg("path"));
}

}  // namespace merovin::python
