#pragma once
// One path shown as merovin-cli show shows it: the controller with its two
// tables, the messages of the file the run ended on, and the facts about
// that file. A Table of the module keeps its session alive, so that the
// record bytes it hands out as memoryviews stay where they are.
#include <memory>
#include <span>
#include <string>

#include "app/Controller.h"
#include "app/FileFacts.h"
#include "app/HeadlessHost.h"

namespace merovin::python {

struct ShowSession {
  ShowHost host;
  Controller controller{host};
  FileFacts facts;

  const Table& Contents() const { return controller.ContentsList(); }
};

// Shows the path (the GIL released meanwhile); raises what Python raises
// for a path that cannot be read, ValueError for one of no view.
std::shared_ptr<ShowSession> ShowPath(const std::string& path);

}  // namespace merovin::python
