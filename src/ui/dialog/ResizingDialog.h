#pragma once
// A dialog whose anchored controls follow its size. After every change of
// the window's size each registered control is moved or stretched by the
// change of width and height, by its anchor kinds; the window cannot be made
// smaller than it was at initialisation; a size grip sits in the
// bottom-right corner.
//
// The entries' bExcludeFromErase is kept but not acted on: the window is
// painted through a backing store, so erasing under a control cannot
// flicker, and styled controls do not always cover their whole rectangle
// (rounded frames), so the background must be painted under them.
#include <QDialog>
#include <vector>

#include "ui/dialog/AnchorLayout.h"

namespace merovin::ui {

class CSizeGripWnd;

class CResizingDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int IDC_SIZE_GRIP = 17733;

  explicit CResizingDialog(QWidget* parent = nullptr);
  ~CResizingDialog() override;

  // Appends a copy of the entry; an entry of the same control is not looked
  // for.
  void AddAnchor(const AnchorEntry& entry) { anchors_.Add(entry); }
  // Removes the first entry of the control, if any.
  void RemoveAnchor(int nCtrlId) { anchors_.Remove(nCtrlId); }
  const std::vector<AnchorEntry>& Anchors() const { return anchors_.Entries(); }

  // Child controls are known by an id, as the anchors name them.
  static void SetCtrlId(QWidget* control, int id);
  QWidget* GetDlgItem(int id) const;
  // A child control's rectangle in the dialog's client coordinates.
  Rect ClientRectOf(const QWidget* control) const;

  CSizeGripWnd* SizeGrip() const { return grip_; }
  bool IsInitialized() const { return initialized_; }
  // Pins the width (height) to the size at initialisation when false.
  void SetResizable(bool horizontally, bool vertically);

 protected:
  // The base part of the dialog's initialisation: records the present size
  // as the smallest one and adds the size grip. A derived dialog calls it
  // once its controls are in place, then registers its anchors.
  virtual bool OnInitDialog();
  // Called at the end of every layout, after the anchored controls were put
  // into the batch and before the batch is applied; cx, cy are the new
  // client width and height. A derived dialog may add moves of its own.
  virtual void OnDeferredResize(int cx, int cy, std::vector<ControlMove>& batch);

  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplySizeLimits();

  AnchorList anchors_;
  QSize lastSize_;  // the client size at the last layout
  int minWidth_ = 0;
  int minHeight_ = 0;
  bool resizableH_ = true;
  bool resizableV_ = true;
  CSizeGripWnd* grip_ = nullptr;
  bool initialized_ = false;
};

}  // namespace merovin::ui
