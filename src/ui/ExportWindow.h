#pragma once
// A footage export in a window of its own: it runs on a worker thread with
// a progress bar and Cancel, then shows the summary with a button that opens
// the output folder.
#include <memory>
#include <optional>

#include "export/Export.h"
#include "ui/JobWindow.h"

namespace merovin::ui {

struct ExportRun;

class ExportWindow : public JobWindow {
  Q_OBJECT
 public:
  ExportWindow(footage::ExportRequest request, QWidget* parent = nullptr);
  // Cancels an export still running and waits for its thread.
  ~ExportWindow() override;

  // Compare the disk image holding the source with the hash it stores
  // before the export; the report and manifest give the outcome. Before
  // Start.
  void SetVerifyImage(bool verify) { verifyImage_ = verify; }
  void Start();
  // The summary of the ended export; none while it runs.
  const std::optional<footage::ExportSummary>& Summary() const { return summary_; }

 private:
  void Tick() override;
  void Finish() override;

  footage::ExportRequest request_;
  bool verifyImage_ = false;
  std::shared_ptr<ExportRun> run_;
  std::optional<footage::ExportSummary> summary_;
};

}  // namespace merovin::ui
