#pragma once
// The GUI test program runs QtTest classes by name: each test file registers
// its class; `merovin_gui_tests NAME [QtTest options]` runs one, no name runs
// all.
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <utility>

#include "ui/FindBar.h"
#include "ui/ImageDialog.h"
#include "ui/MainDlg.h"
#include "ui/dialog/ResourceIds.h"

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
                                 // (the find bar takes the next one as typed when Ctrl+F opens it)
  QString folderToOpen;          // what the folder dialog answers
  QString fileToSave;            // what the save dialog answers
  QString exportFolder;          // what the export's folder dialog answers
  bool answerYes = false;        // what a yes-or-no question answers
  std::vector<QString> questions;
  QString imageToOpen;  // what Open Image's file dialog answers
  // The rows of the last image dialog once listed, each as its cells, a
  // database row with two spaces before its first cell.
  std::vector<QStringList> imageRows;
  void OnCommand(int command) override {
    ui::MainDlg::OnCommand(command);
    if (command != ui::ID_FIND || answers.empty()) return;
    GetFindBar()->TextBox()->setText(answers.front());
    answers.erase(answers.begin());
  }

 private:
  bool saidNo_ = false;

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
  // After "No" to a folder that is not empty the folder dialog comes again;
  // then it is cancelled.
  QString AskExportFolder() override { return std::exchange(saidNo_, false) ? QString() : exportFolder; }
  bool AskYesNo(const QString&, const QString& text) override {
    questions.push_back(text);
    saidNo_ = !answerYes;
    return answerYes;
  }
  QString AskSaveFileName(const QString&) override { return fileToSave; }
  QString AskImageFileName() override { return imageToOpen; }
  // Waits for the listing, keeps the tree's rows and takes the database
  // chosen at first, as OK would.
  int RunImageDialog(ui::ImageDialog& dialog) override {
    imageRows.clear();
    if (!QTest::qWaitFor([&dialog] { return !dialog.IsListing(); }, 60000)) return QDialog::Rejected;
    QCoreApplication::processEvents();
    const QTreeWidget* tree = dialog.Tree();
    for (int v = 0; v < tree->topLevelItemCount(); ++v) {
      const QTreeWidgetItem* volume = tree->topLevelItem(v);
      QStringList cells;
      for (int c = 0; c < tree->columnCount(); ++c) cells << volume->text(c);
      imageRows.push_back(cells);
      for (int d = 0; d < volume->childCount(); ++d) imageRows.push_back({QStringLiteral("  ") + volume->child(d)->text(0)});
    }
    return dialog.Problem().isEmpty() ? QDialog::Accepted : QDialog::Rejected;
  }
};

}  // namespace merovin::test
