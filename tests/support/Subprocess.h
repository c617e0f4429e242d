#pragma once
// Runs a command line or a piece of test code in a child process, for what a
// test process cannot do to itself: a memory limit, other user rights.
#include <functional>
#include <string>
#include <vector>

namespace merovin::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// Runs program with args; addressSpaceLimit (bytes, 0 for none) is set with
// setrlimit(RLIMIT_AS) in the child before exec.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         unsigned long long addressSpaceLimit = 0);

// Runs a shell script in folder, with the system's tool folders on PATH
// (mke2fs, sfdisk, ewfacquire live in sbin, which a test's PATH may lack).
ProcessResult Shell(const std::string& folder, const std::string& script);

// Whether every one of the tools is at hand.
bool HasTools(const std::vector<std::string>& tools);

// Runs body in a forked child that first takes the rights of user "nobody"
// (when the test runs as root); the child's exit code is body's result.
int RunAsNobody(const std::function<int()>& body);

}  // namespace merovin::test
