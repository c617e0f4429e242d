#include "Errors.h"

#include <cerrno>

#include "source/Source.h"

namespace merovin::python {
namespace {

// Kept for the life of the process: the module is never unloaded.
PyObject* databaseError = nullptr;

[[noreturn]] void RaiseOsError(PyObject* type, int error, const std::string& why, const std::string& path) {
  py::object args = py::make_tuple(error, why, path);
  PyErr_SetObject(type, args.ptr());
  throw py::error_already_set();
}

// Raises for a path whose entry is not there or cannot be looked at.
void RequireStat(const std::string& path, const source::EntryStat& entry) {
  if (entry.kind != source::EntryKind::None) return;
  if (entry.missing) RaiseOsError(PyExc_FileNotFoundError, ENOENT, entry.error, path);
  RaiseOsError(PyExc_PermissionError, EACCES, entry.error, path);
}

}  // namespace

void RegisterErrors(py::module_& module) {
  databaseError = PyErr_NewExceptionWithDoc(
      "merovin.DatabaseError",
      "No database at the path: no readable schema file in the tree it lies in, or a schema file cut short.",
      PyExc_Exception, nullptr);
  if (!databaseError) throw py::error_already_set();
  module.add_object("DatabaseError", py::handle(databaseError));
}

void RaiseDatabaseError(const std::string& message) {
  PyErr_SetString(databaseError, message.c_str());
  throw py::error_already_set();
}

void RaiseValueError(const std::string& message) { throw py::value_error(message); }

void RequireReadableFile(const std::string& path) {
  std::string why;
  if (source::Open(path, &why)) return;
  const source::EntryStat entry = source::Stat(path);
  RequireStat(path, entry);
  switch (entry.kind) {
    case source::EntryKind::Folder: RaiseOsError(PyExc_IsADirectoryError, EISDIR, "Is a directory", path);
    case source::EntryKind::Other: RaiseValueError(path + ": not a regular file");
    case source::EntryKind::File:
    case source::EntryKind::None: break;
  }
  // A regular file that does not open: no read permission, say.
  RaiseOsError(PyExc_PermissionError, EACCES, why, path);
}

void RequireEntry(const std::string& path) { RequireStat(path, source::Stat(path)); }

}  // namespace merovin::python
