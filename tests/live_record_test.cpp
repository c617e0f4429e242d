// merovin-mkdb --record against the readers: a database written in real
// time, read by the check while the recorder writes it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "check/Checker.h"
#include "database/Database.h"
#include "support/RecorderChild.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

struct Tally {
  int checks = 0;
  std::uint64_t infos = 0, bytesLost = 0;
  std::vector<std::string> faults;  // errors and warnings, as text
};

void CheckOnce(const std::string& root, Tally& tally) {
  const std::optional<db::Tree> tree = db::Tree::Open(root);
  if (!tree) return;  // the recorder has not written its schema yet
  check::CheckControl control;
  control.sink = [&](const check::Finding& f) {
    if (f.severity == check::Severity::Info) return;
    tally.faults.push_back(std::string(check::SeverityName(f.severity)) + " " + std::string(f.check) + " " + f.file +
                           ": " + f.message);
  };
  const check::CheckSummary s = check::CheckTree(*tree, control);
  tally.infos += s.infos;
  tally.bytesLost += s.bytesLost;
  ++tally.checks;
}

std::vector<std::string> LogLines(const std::string& path, const std::string& event) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find("\"event\": \"" + event + "\"") != std::string::npos) lines.push_back(line);
  return lines;
}

TEST(LiveRecording, RecordsForItsDurationAndLeavesACleanDatabase) {
  TempDir dir;
  const std::string log = dir.Join("record.jsonl");
  ASSERT_EQ(RunRecorder(dir.Path(), {"--streams", "3", "--fps", "100", "--block-seconds", "0.1", "--ring", "5",
                                     "--duration", "0.6", "--log", log}),
            0);
  Tally after;
  CheckOnce(dir.Path(), after);
  EXPECT_EQ(after.checks, 1);
  EXPECT_TRUE(after.faults.empty()) << testing::PrintToString(after.faults);
  EXPECT_EQ(after.infos + after.bytesLost, 0u);
  // Three streams of six blocks each in five slots: the ring wrapped.
  EXPECT_GE(LogLines(log, "opened").size(), 12u);
  EXPECT_GE(LogLines(log, "reused").size(), 7u);
  EXPECT_FALSE(LogLines(log, "closed").empty());
}

TEST(LiveRecording, RefusesAFolderThatHoldsADatabaseAndBadOptions) {
  TempDir dir;
  dir.MakeDir("Database");
  EXPECT_EQ(RunRecorder(dir.Path(), {"--duration", "0.1"}), 1);
  EXPECT_EQ(RunRecorder(dir.Join("other"), {"--streams", "4", "--ring", "4"}), 2);
  EXPECT_EQ(RunRecorder(dir.Join("other"), {"--fps", "0"}), 2);
}

#ifndef _WIN32
// The recorder writes in a child process until SIGTERM; checks run in a
// loop meanwhile. None may find an error or warning: what is half written
// is being written, not damage.
TEST(LiveRecording, ChecksWhileItWritesFindNoFaultAndTheStoppedDatabaseIsClean) {
  TempDir dir;
  const std::string log = dir.Join("record.jsonl");
  RecorderChild recorder(dir.Path(), {"--streams", "2", "--fps", "50", "--block-seconds", "0.25", "--ring", "4", "--log", log});
  ASSERT_TRUE(recorder.Started());
  Tally during;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  while (std::chrono::steady_clock::now() < until) {
    CheckOnce(dir.Path(), during);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_EQ(recorder.Stop(), 0);

  EXPECT_GT(during.checks, 10);
  EXPECT_TRUE(during.faults.empty()) << during.faults.size() << " faults in " << during.checks << " checks:\n"
                                     << testing::PrintToString(during.faults);
  EXPECT_EQ(during.bytesLost, 0u);
  EXPECT_FALSE(LogLines(log, "reused").empty());

  Tally after;
  CheckOnce(dir.Path(), after);
  EXPECT_TRUE(after.faults.empty()) << testing::PrintToString(after.faults);
  EXPECT_EQ(after.infos, 0u);
}
#endif

}  // namespace
}  // namespace merovin::test
