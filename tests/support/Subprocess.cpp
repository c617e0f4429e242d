/*
 * Forks a child to run a program or a callback and turns its wait status into an exit code.
 * HasTools() goes through Shell(), and Shell() through RunProgram(), so tools are looked up on the
 * same PATH that scripts get. Output passes through temporary files rather than pipes, so a child
 * can write more than a pipe holds before the parent reads.
 */
#include "support/Subprocess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace merovin::test {
namespace {

std::string ReadAllFrom(int fd) {
  std::string text;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         unsigned long long addressSpaceLimit) {
  // mkstemp() replaces the Xs in place, so the names must be writable arrays.
  char outName[] = "/tmp/merovin-out-XXXXXX";
  char errName[] = "/tmp/merovin-err-XXXXXX";
  int outFd = ::mkstemp(outName), errFd = ::mkstemp(errName);
  ProcessResult result;
  if (outFd < 0 || errFd < 0) return result;
  pid_t pid = ::fork();
  if (pid == 0) {
    if (addressSpaceLimit != 0) {
      rlimit limit{addressSpaceLimit, addressSpaceLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  result.exitCode = WaitFor(pid);
  ::lseek(outFd, 0, SEEK_SET);
  ::lseek(errFd, 0, SEEK_SET);
  // The child shares these descriptors' file offsets, which its writes moved forward; without the
  // seeks back to 0 its output would not be read.
  result.out = ReadAllFrom(outFd);
  result.err = ReadAllFrom(errFd);
  ::close(outFd);
  ::close(errFd);
  ::unlink(outName);
  ::unlink(errName);
  return result;
}

// Only the low eight bits of body's result survive as an exit code, so 256 reads as 0.
int RunAsNobody(const std::function<int()>& body) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    // The group changes first, because giving up uid 0 takes away the right to change it. Status
    // 126 marks a failed switch.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
    ::_exit(body());
  }
  return WaitFor(pid);
}

ProcessResult Shell(const std::string& folder, const std::string& script) {
  static const std::string kToolPath = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin; ";
  return RunProgram("/bin/sh", {"-c", kToolPath + "cd '" + folder + "' && " + script});
}

bool HasTools(const std::vector<std::string>& tools) {
  std::string script = "true";
  for (const std::string& tool : tools) script += " && command -v " + tool + " >/dev/null";
  return Shell("/", script).exitCode == 0;
}

}  // namespace merovin::test
