#pragma once
// A toolbar that lives in a dialog. A dialog has no idle processing that
// refreshes a toolbar's buttons, so the toolbar asks its parent dialog itself,
// ten times a second, which buttons are enabled and which are pressed. Its
// images come from one bitmap strip whose magenta pixels are transparent.
#include <QIcon>
#include <QString>
#include <QToolBar>
#include <optional>
#include <vector>

class QAction;
class QTimer;

namespace merovin::ui {

// The state of one command's button, as an update handler sets it.
struct CmdUI {
  std::optional<bool> enabled;
  std::optional<bool> checked;
};

// What the toolbar asks of the dialog that holds it.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // Whether the dialog handles the command: such a button is enabled.
  virtual bool HasCommandHandler(int command) const = 0;
  // The update handler of a command, if the dialog has one (returns true).
  virtual bool OnUpdateCommand(int /*command*/, CmdUI& /*ui*/) const { return false; }
  virtual void OnCommand(int command) = 0;
};

class CDlgToolBar : public QToolBar {
  Q_OBJECT
 public:
  static constexpr int kToolBarId = 0xE800;
  static constexpr int UpdateTimerId = 3456;
  static constexpr int kUpdateIntervalMs = 100;

  explicit CDlgToolBar(QWidget* parent);
  ~CDlgToolBar() override;

  // Set before LoadToolbarImages: the bitmap strip (a resource path), the size
  // of one image, and whether the update timer runs. The button texts are
  // always the tooltips.
  void SetImageStrip(const QString& bitmap, int imageWidth, int imageHeight, bool tooltipsAndTimer);

  // Cuts the strip into images, sets the toolbar's look and starts the
  // update timer. A strip that cannot be loaded leaves the buttons without
  // images. Returns 1 in every case.
  int LoadToolbarImages();
  int ImageCount() const { return static_cast<int>(images_.size()); }
  QIcon Image(int index) const;

  // A button with an image of the strip that sends the command; with
  // showLabel its text stands to the right of the image, otherwise the text
  // is the button's tooltip.
  QAction* AddButton(int image, int command, const QString& text, bool showLabel);
  QAction* AddButton(const QIcon& icon, int command, const QString& text, bool showLabel);
  QAction* ButtonOf(int command) const;
  bool IsUpdateTimerRunning() const;

  // Refreshes every button's enabled and pressed state from the parent
  // dialog's handlers; only while the toolbar is visible.
  void OnIdleUpdateCmdUI(bool disableIfNoHandler);

  // Makes room for the toolbar at the top of its dialog: every child control
  // moves down by the toolbar's height, the dialog grows by that height, and
  // the toolbar takes the top of the client area across its whole width.
  void PlaceToolbarInDialog(QWidget* dialog);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString bitmap_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  bool tooltipsAndTimer_ = false;
  std::vector<QIcon> images_;
  QTimer* timer_ = nullptr;
};

// Makes room for a bar at the top of its dialog as the toolbar does: the
// dialog's other child controls move down by the height, the dialog grows
// by it, and the bar takes the top across the whole width.
void PlaceBarAtTop(QWidget* dialog, QWidget* bar, int height);

}  // namespace merovin::ui
