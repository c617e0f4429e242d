#pragma once
// The program's only window: a toolbar, the path box with Browse and
// Refresh, the header list on the left and the contents list on the right.
// Every command forwards to the controller, which holds the tables, the view
// kind, the current path and the path box's text.
#include <QString>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/ControllerHost.h"
#include "ui/DlgToolBar.h"
#include "ui/ResizingDialog.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace merovin::ui {

class ReportListView;
class TableModel;

class MainDlg : public CResizingDialog, public ControllerHost, public CommandTarget {
  Q_OBJECT
 public:
  explicit MainDlg(QWidget* parent = nullptr);
  ~MainDlg() override;

  Controller& GetController() { return controller_; }
  const Controller& GetController() const { return controller_; }

  QLineEdit* PathBox() const { return pathBox_; }
  QPushButton* BrowseButton() const { return browse_; }
  QPushButton* RefreshButton() const { return refresh_; }
  ReportListView* HeaderList() const { return headerList_; }
  ReportListView* ContentsList() const { return contentsList_; }
  CDlgToolBar* ToolBar() const { return toolBar_; }
  bool IsHeaderHidden() const { return headerHidden_; }
  int ListGap() const { return listGap_; }
  // An unattended window (a screenshot run) shows no modal box: each message
  // goes to stderr instead.
  void SetUnattended(bool unattended) { unattended_ = unattended; }
  bool IsUnattended() const { return unattended_; }

  // Commands.
  void OnBrowse();
  void OnRefresh();
  void OnF5();
  void OnHeaderAutoWidth();
  void OnContentsAutoWidth();
  void OnHeaderHide();
  void OnSysCommand(int command);
  // The window's menu: the About entry.
  QMenu* CreateSystemMenu(QWidget* parent);

  // CommandTarget: the toolbar's commands and their states.
  bool HasCommandHandler(int command) const override;
  bool OnUpdateCommand(int command, CmdUI& ui) const override;
  void OnCommand(int command) override;

  // ControllerHost.
  void ShowMessage(const std::string& text) override;
  int SelectionMark() const override;
  bool IsSelectedAndFocused(int row) const override;
  void TablesAboutToChange() override;
  void TablesChanged() override;
  void RowsReordered(const std::vector<std::size_t>& oldRowOfNewRow) override;
  void PathBoxChanged(const std::string& text) override;

 protected:
  // The platform's dialogs, each modal; tests replace them.
  virtual void ShowMessageBox(const QString& caption, const QString& text);
  virtual QString AskOpenFileName();
  virtual void RunAboutBox();

  bool OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // MainDlgLayout.cpp: the controls of the dialog template.
  void CreateControls();
  // MainDlgToolbar.cpp: the sixteen buttons and the anchors.
  void CreateToolBar();
  void RegisterAnchors();

  Controller controller_{*this};
  CDlgToolBar* toolBar_ = nullptr;
  QLabel* pathLabel_ = nullptr;
  QLineEdit* pathBox_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* refresh_ = nullptr;
  ReportListView* headerList_ = nullptr;
  ReportListView* contentsList_ = nullptr;
  TableModel* headerModel_ = nullptr;
  TableModel* contentsModel_ = nullptr;
  int listGap_ = 0;
  bool headerHidden_ = false;
  bool unattended_ = false;
};

}  // namespace merovin::ui
