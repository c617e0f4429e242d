#pragma once
// The program's only window: a toolbar, the path box with Browse and
// Refresh, the header list on the left and the contents list on the right.
// Every command forwards to the controller, which holds the tables, the view
// kind, the current path and the path box's text.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/EvidenceChoices.h"
#include "app/ControllerHost.h"
#include "export/Export.h"
#include "recover/Recover.h"
#include "ui/dialog/DlgToolBar.h"
#include "ui/dialog/ResizingDialog.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSettings;
class QStatusBar;
class QToolBar;

namespace merovin::ui {

class CheckWindow;
class Following;
struct FollowLook;
class ExportWindow;
class RecoverDialog;
class RecoverWindow;
class FindBar;
class TimelineWindow;
class HexPane;
class ImageDialog;
class ListSplitter;
class ReportListView;
class TableModel;

// One control's anchors, as the dialog registers them.
struct AnchorRow {
  int ctrlId;
  AnchorKind horizontal;
  AnchorKind vertical;
  bool excludeFromErase;
};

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

  // The state kept between runs (column widths per view, the splitter, the
  // hex pane, recent files). Without settings nothing is remembered.
  void UseSettings(std::unique_ptr<QSettings> settings);
  // What the last run showed at its end, from the settings: the file or
  // folder shown and the check and timeline windows that were open, each
  // with its database. What no longer opens is left out.
  void RestoreSession();
  QStatusBar* StatusBar() const { return statusBar_; }
  HexPane* GetHexPane() const { return hexPane_; }
  ListSplitter* Splitter() const { return splitter_; }
  QToolBar* ExtraBar() const { return extraBar_; }
  // The menu of every command, behind the extra bar's menu button.
  QMenu* CommandMenu() const { return commandMenu_; }
  // The menu bar under the toolbar: the same commands, menu by menu.
  QMenuBar* MenuBar() const { return menuBar_; }
  // The find bar under the tables (Ctrl+F); hidden until then.
  FindBar* GetFindBar() const { return findBar_; }
  bool IsFindBarShown() const { return findBarShown_; }
  // The window's action of a command: its menu entry and shortcut.
  QAction* ActionOf(int command) const;
  bool IsHexPaneShown() const { return hexShown_; }
  // The files and folders the user opened (Browse, Open Database Folder, a
  // drop, the command line, an entry of the list), newest first; the files
  // that navigation shows are not among them.
  std::vector<std::string> RecentFiles() const;
  void ClearRecentFiles();
  // A file or folder the user opens: it takes the drop's road and heads
  // the recent files.
  void OpenPath(const std::string& path);
  // Where the kept state lives; null without settings.
  const QSettings* Settings() const { return settings_.get(); }
  // The start folder and the filters of Browse.
  QString BrowseFolder() const;
  static QString BrowseFilters();
  // Where the header list ends on the right (the splitter's place).
  void SetHeaderWidth(int width);

  // Commands.
  void OnBrowse();
  void OnRefresh();
  void OnF5();
  void OnHeaderAutoWidth();
  void OnContentsAutoWidth();
  void OnHeaderHide();
  void OnHexPane();
  void OnFind();
  void OnFindNext(bool forward);
  void OnGoTo();
  void OnCopyRows();
  void OnExportTable(bool headerList);
  void OnOpenFolder();
  // A typed path of a file or folder, on the host or inside a disk image.
  void OnOpenPath();
  // A disk image's volumes and databases in a dialog; the chosen database
  // shows its schema file.
  void OnOpenImage();
  static QString ImageFilters();
  // The whole-database check of the database of the file shown (else of the
  // path box), in a window of its own.
  void OnCheckDatabase();
  CheckWindow* LastCheckWindow() const;
  // The same for a given database; false when there is none to open.
  bool OpenCheckWindow(const std::string& source);
  bool OpenTimelineWindow(const std::string& source);
  // The recording timeline of the database of the file shown (else of the
  // path box), in a window of its own.
  void OnTimeline();
  TimelineWindow* LastTimelineWindow() const;
  // The footage export of the whole database, of the block file shown, or
  // of the chunks selected in the blob data view, into a folder the user
  // picks, in a window of its own.
  enum class ExportScope { Database, Block, SelectedChunks };
  void OnExportFootage(ExportScope scope);
  bool CanExportFootage(ExportScope scope) const;
  ExportWindow* LastExportWindow() const;
  // Asks for the folder of an export whose selection is made, and whether
  // to write into it when it is not empty; then runs it in its window.
  void ExportFootage(footage::ExportRequest request);
  // Recovers footage from the raw bytes of a file or disk image volume (the
  // one holding the file shown, by default) into a folder the user picks,
  // in a window of its own; a timeline window then shows the runs found.
  void OnRecoverFootage();
  RecoverWindow* LastRecoverWindow() const;
  // Database > Clock Offset: how far the recorder's clock was from true
  // time, kept for the session; the check, the timeline and the export
  // give corrected times by it. Bad text is refused with the reason. With
  // settings, it is remembered for the database shown, and comes back
  // whenever a file of that database is shown.
  void OnClockOffset();
  // Database > Report: the report of the database to hand on, in a dialog
  // of its own (a ReportDialog child of this window).
  void OnReport();
  // The container of the exports (none, MKV or MP4) and whether an export
  // from a disk image verifies the image's stored hash first.
  void OnExportContainer(std::optional<footage::ContainerKind> container);
  void OnVerifyImageOnExport();
  const EvidenceChoices& Evidence() const { return evidence_; }
  // View > Follow: the file shown and the timeline window kept up to date
  // while a recorder writes; on again, off when the file is replaced or
  // vanishes, which the status bar says.
  void OnFollow();
  bool IsFollowing() const { return !following_.isNull(); }
  void OnSysCommand(int command);
  // The context menu of the contents list's row: the commands that apply.
  QMenu* CreateRowMenu(QWidget* parent);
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
  void SelectRow(int row) override;

 protected:
  // The platform's dialogs, each modal; tests replace them.
  virtual void ShowMessageBox(const QString& caption, const QString& text);
  virtual QString AskOpenFileName();
  virtual void RunAboutBox();
  virtual QString AskFolderName();
  // The image file of Open Image; empty when cancelled.
  virtual QString AskImageFileName();
  // Runs the dialog of an image's databases; its result code.
  virtual int RunImageDialog(ImageDialog& dialog);
  // Runs the dialog of a recovery's choices; its result code.
  virtual int RunRecoverDialog(RecoverDialog& dialog);
  // The folder a footage export writes into; empty when cancelled.
  virtual QString AskExportFolder();
  // A yes-or-no question; true for yes.
  virtual bool AskYesNo(const QString& caption, const QString& text);
  virtual QString AskSaveFileName(const QString& suggested);
  // A line of text (find, go to); nullopt when cancelled.
  virtual std::optional<QString> AskText(const QString& title, const QString& label, const QString& text);

  bool OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  // What the database windows call to show a file here, at the row of an
  // offset when they give one.
  std::function<void(const std::string& path, std::optional<std::uint64_t> offset)> ShowFileCallback();
  // The folder of an export or a recovery (what is written: "export"), and
  // whether to write into it when it is not empty ("No" asks for another);
  // false when cancelled.
  bool AskOutputFolder(const QString& caption, const QString& what, std::string& folder, bool& force);
  // MainDlgLayout.cpp: the controls of the dialog template.
  void CreateControls();
  // MainDlgToolbar.cpp: the sixteen buttons and the anchors.
  void CreateToolBar();
  void RegisterAnchors();
  void RegisterExtraAnchors();
  void RegisterAnchors(std::span<const AnchorRow> rows);
  // MainDlgActions.cpp: the window's actions, the menus and the extra bar.
  void CreateActions();
  void CreateMenuBar();
  void CreateExtraBar();
  void RebuildRecentMenu(QMenu* menu);
  // The actions' enabled and checked states from the update handlers.
  void UpdateActionStates();
  // MainDlgEvidence.cpp: the states of the evidence choices' commands.
  bool UpdateEvidenceCommand(int command, CmdUI& ui) const;
  // Makes the choices' actions checkable; those this build cannot do say so.
  static void MarkEvidenceAction(QAction& action, int command);
  // The clock offset remembered for the database of the file shown, taken
  // when that database is not the one whose offset is in use.
  void RecallClockOffset();
  // Whether the key is the shortcut of one of the window's commands.
  bool IsCommandKey(const QKeyEvent& key) const;
  // MainDlgPanes.cpp: what stands around the template's controls.
  void CreatePanes();
  void FitToScreen();
  void LayOutPanes();
  void PlaceHexPane(bool shown);
  void UpdateStatusBar();
  void UpdateHexPane();
  // MainDlgFind.cpp: the find bar and its searches.
  void CreateFindBar();
  void PlaceFindBar(bool shown);
  void CloseFindBar();
  void FindInContents(bool forward, bool markFirst);
  void UpdateFindMarks();
  void OpenFolder(const std::string& path);
  void OnHexByteClicked(unsigned long long offset);
  void RememberColumnWidths();
  void ApplyRememberedWidths();
  void RememberRecentFile(const std::string& path);
  void SaveWindowState();
  // MainDlgFollow.cpp: View > Follow.
  void StartFollowing();
  void StopFollowing(const QString& why);
  void OnFollowLook(const FollowLook& look);
  void RereadShownFile();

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

  void SaveSession();

  std::unique_ptr<QSettings> settings_;
  QStatusBar* statusBar_ = nullptr;
  QLabel* statusFacts_ = nullptr;
  HexPane* hexPane_ = nullptr;
  ListSplitter* splitter_ = nullptr;
  QToolBar* extraBar_ = nullptr;
  QMenu* commandMenu_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  FindBar* findBar_ = nullptr;
  bool findBarShown_ = false;
  std::vector<QAction*> actions_;
  bool hexShown_ = false;
  int headerFullHeight_ = 0;  // the header list's height in the template
  bool hexFromHeader_ = false;  // the hex pane shows the header list's row
  bool tablesChanging_ = false;
  QPointer<CheckWindow> checkWindow_;
  QPointer<ExportWindow> exportWindow_;
  QPointer<RecoverWindow> recoverWindow_;
  std::vector<recover::RecoveredRun> recoveredRuns_;  // of the last recovery, for the timeline windows
  QPointer<TimelineWindow> timelineWindow_;
  EvidenceChoices evidence_;
  std::string clockRoot_;  // the database whose remembered clock offset is in use
  QPointer<Following> following_;
  bool rereading_ = false;  // a followed file read again: its messages go to the status bar
};

}  // namespace merovin::ui
