#pragma once
// --jobs, as the whole-database commands take it.
namespace CLI {
class App;
}

namespace merovin {

// Adds --jobs N to command: how many blocks are read at once on worker
// threads (0, the default: one per core of the machine). The output is the
// same whatever N.
void AddJobsOption(CLI::App& command, unsigned& jobs);

}  // namespace merovin
