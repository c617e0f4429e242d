#pragma once
// A recovery of footage from raw bytes in a window of its own, as the
// export's: the scan runs on a worker thread with a progress bar and
// Cancel, then the summary shows what was recovered per stream.
#include <memory>
#include <optional>

#include "recover/Recover.h"
#include "ui/JobWindow.h"

namespace merovin::ui {

struct RecoverRun;

class RecoverWindow : public JobWindow {
  Q_OBJECT
 public:
  explicit RecoverWindow(recover::RecoverRequest request, QWidget* parent = nullptr);
  ~RecoverWindow() override;

  void Start();
  // The summary of the ended recovery; none while it runs.
  const std::optional<recover::RecoverSummary>& Summary() const { return summary_; }
  const recover::RecoverRequest& Request() const { return request_; }

 private:
  void Tick() override;
  void Finish() override;

  recover::RecoverRequest request_;
  std::shared_ptr<RecoverRun> run_;
  std::optional<recover::RecoverSummary> summary_;
};

}  // namespace merovin::ui
