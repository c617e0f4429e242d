// Runs the registered QtTest classes: one named by the first argument, or
// all of them.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "GuiTest.h"

namespace merovin::test {
namespace {

std::map<std::string, TestFactory>& Registry() {
  static std::map<std::string, TestFactory> registry;
  return registry;
}

}  // namespace

TestRegistration::TestRegistration(const char* name, TestFactory factory) {
  Registry().emplace(name, std::move(factory));
}

}  // namespace merovin::test

int main(int argc, char** argv) {
  // Settings go to a test location, never to the user's own; each run starts
  // from nothing remembered.
  QStandardPaths::setTestModeEnabled(true);
  QApplication application(argc, argv);
  // Message boxes take the program's name as caption; the desktop program is
  // called merovin.
  QCoreApplication::setApplicationName(QStringLiteral("merovin"));
  QSettings(QStringLiteral("merovin"), QStringLiteral("merovin")).clear();

  auto& registry = merovin::test::Registry();
  std::vector<std::string> names;
  std::vector<char*> args(argv, argv + argc);
  if (argc > 1 && registry.count(argv[1])) {
    names.push_back(argv[1]);
    args.erase(args.begin() + 1);
  } else {
    for (const auto& entry : registry) names.push_back(entry.first);
  }
  int failures = 0;
  for (const std::string& name : names) {
    std::unique_ptr<QObject> test = registry.at(name)();
    failures += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  return failures == 0 ? 0 : 1;
}
