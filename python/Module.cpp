// _merovin: the compiled part of the Python module merovin. The package's
// __init__.py gives it its public names.
#include "Bindings.h"
#include "Bytes.h"
#include "Errors.h"

PYBIND11_MODULE(_merovin, m) {
  m.doc() = "The compiled core of merovin; use the package merovin.";
  merovin::python::RegisterErrors(m);
  merovin::python::RegisterLentBytes(m);
  merovin::python::BindShow(m);
  merovin::python::BindDatabase(m);
  merovin::python::BindExport(m);
  merovin::python::BindChunks(m);
}
