#pragma once
// The command line of merovin-mkdb, apart from main so that tests run it.
#include <ostream>

namespace merovin::mkdb {

// merovin-mkdb OUT [--streams N] [--blocks N] [--nodes N] [--seed N]
// [--type T] [--damage]. Exit status: 0 written, 1 refused or failed, 2 bad
// usage. With --record ROOT it records in real time instead (Recorder.h).
int RunMkdb(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace merovin::mkdb
