#pragma once
// The GUI test program runs QtTest classes by name: each test file registers
// its class; `merovin_gui_tests NAME [QtTest options]` runs one, no name runs
// all.
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "ui/MainDlg.h"

namespace merovin::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

struct TestRegistration {
  TestRegistration(const char* name, TestFactory factory);
};

#define MEROVIN_GUI_TEST(Class) \
  static const ::merovin::test::TestRegistration registration##Class(#Class, [] { return std::make_unique<Class>(); })

// The main dialog with its modal dialogs replaced: message boxes, the file
// dialog and the About box are recorded instead of shown.
class TestDlg : public ui::MainDlg {
 public:
  struct Message {
    QString caption;
    QString text;
  };
  std::vector<Message> messages;
  QString fileToOpen;  // what the file dialog answers; empty: cancelled
  int fileDialogs = 0;
  int aboutBoxes = 0;
  std::vector<QString> answers;  // what the text questions answer, in turn; none left: cancelled
  QString folderToOpen;          // what the folder dialog answers
  QString fileToSave;            // what the save dialog answers
  QString exportFolder;          // what the export's folder dialog answers
  bool answerYes = false;        // what a yes-or-no question answers
  std::vector<QString> questions;

 protected:
  void ShowMessageBox(const QString& caption, const QString& text) override { messages.push_back({caption, text}); }
  QString AskOpenFileName() override {
    ++fileDialogs;
    return fileToOpen;
  }
  void RunAboutBox() override { ++aboutBoxes; }
  std::optional<QString> AskText(const QString&, const QString&, const QString&) override {
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  QString AskFolderName() override { return folderToOpen; }
  QString AskExportFolder() override { return exportFolder; }
  bool AskYesNo(const QString&, const QString& text) override {
    questions.push_back(text);
    return answerYes;
  }
  QString AskSaveFileName(const QString&) override { return fileToSave; }
};

}  // namespace merovin::test
