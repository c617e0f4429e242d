#pragma once
// The About box: the program's icon, its name and version, and OK.
#include <QDialog>

namespace merovin::ui {

class AboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDlg(QWidget* parent);
};

}  // namespace merovin::ui
