/*
 * Fills a timeline view in two stages: block lanes from the schema in the constructor, then events
 * and damage from a background job begun by Start. The worker has its own copy of the streams and
 * hands finished ones over through the shared TimelineRead, which Drain empties into the view and
 * Finish sums up. Stream indices tie it together, so FollowPresent leaves the stream list alone
 * while the job runs. Clicks, menu entries and exports resolve the view's stream and block indices
 * against tree_, which has to change together with the view's streams.
 */
#include "ui/TimelineWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <utility>
#include <vector>

#include "database/Location.h"
#include "live/FollowFile.h"
#include "timeline/TimeText.h"
#include "timeline/Timeline.h"
#include "ui/BackgroundJob.h"
#include "ui/ValueTexts.h"
#include "ui/LocalPaths.h"
#include "ui/dialog/MessageBox.h"
#include "ui/TimelineView.h"

namespace merovin::ui {

// What the worker hands to the window: each stream once its block files
// have been read, and how many blocks it has read so far.
struct TimelineRead {
  // Guards the list of finished streams alone; the block count is atomic, and the total is set
  // before the worker starts.
  std::mutex mutex;
  // The number is the stream's place in the view's list when Start copied it, and Drain puts the
  // stream back there.
  std::vector<std::pair<std::size_t, timeline::StreamTimeline>> read;
  std::atomic<std::uint64_t> blocksDone{0};
  std::uint64_t blocksTotal = 0;  // each block counts twice: timeline file and data file
};

TimelineWindow::TimelineWindow(db::Tree tree, ShowFile show, QWidget* parent)
    : QDialog(parent, Qt::Window),
      tree_(std::make_shared<const db::Tree>(std::move(tree))),
      show_(std::move(show)),
      read_(std::make_shared<TimelineRead>()) {
  setWindowTitle(QStringLiteral("Timeline - %1").arg(QString::fromStdString(tree_->root)));
  setSizeGripEnabled(true);

  auto button = [this](const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, this);
    b->setToolTip(tip);
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* fit = button(QStringLiteral("&Fit All"), QStringLiteral("Show the whole timeline (Home)"));
  QPushButton* zoomIn = button(QStringLiteral("Zoom &In"), QStringLiteral("Zoom in about the middle (+, or the mouse wheel about the pointer)"));
  QPushButton* zoomOut = button(QStringLiteral("Zoom &Out"), QStringLiteral("Zoom out about the middle (-)"));
  QPushButton* save = button(QStringLiteral("&Save Picture..."), QStringLiteral("Save the picture as PNG or SVG"));
  range_ = new QLabel(this);
  range_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {fit, zoomIn, zoomOut, save}) tools->addWidget(b);
  tools->addSpacing(fontMetrics().height());
  tools->addWidget(range_, 1);

  view_ = new TimelineView(tree_, this);
  view_->setAccessibleName(QStringLiteral("Timeline"));

  status_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(progress_);
  bottom->addWidget(cancel_);
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(view_, 1);
  layout->addLayout(bottom);

  connect(fit, &QPushButton::clicked, view_, &TimelineView::FitAll);
  connect(zoomIn, &QPushButton::clicked, view_, [this] { view_->ZoomBy(2); });
  connect(zoomOut, &QPushButton::clicked, view_, [this] { view_->ZoomBy(0.5); });
  connect(save, &QPushButton::clicked, this, &TimelineWindow::OnSavePicture);
  connect(cancel_, &QPushButton::clicked, this, &TimelineWindow::Cancel);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(view_, &TimelineView::ScaleChanged, this, &TimelineWindow::ShowRange);
  connect(view_, &TimelineView::BlockClicked, this, &TimelineWindow::ShowBlock);
  connect(view_, &TimelineView::MenuRequested, this, &TimelineWindow::ShowMenu);

  job_ = new BackgroundJob(this);
  connect(job_, &BackgroundJob::Tick, this, &TimelineWindow::Drain);
  connect(job_, &BackgroundJob::Finished, this, &TimelineWindow::Finish);

  // The overview needs the schema files alone, so the lanes show at once.
  timeline::TreeOverview read = timeline::BuildTreeOverview(*tree_, timeline::Options{});
  // Each line begins with its own newline, so Finish can append the whole text straight after the
  // counts.
  for (const db::Tree::Unread& unread : read.unread)
    unread_ += QStringLiteral("\n%1: %2").arg(QString::fromStdString(unread.where->Relative(unread.where->schemaFile)),
                                              QString::fromUtf8(unread.why));
  timeline::Timeline& overview = read.timeline;
  // Events and damage are read in two passes that report to the same counter, so 300 blocks make a
  // total of 600.
  for (const timeline::StreamTimeline& stream : overview.streams) read_->blocksTotal += 2 * stream.blocks.size();

  // Room for a dozen lanes at most; a screen too small for them gets a scroll bar.
  const int height = fontMetrics().height();
  const int lanes = static_cast<int>(std::clamp<std::size_t>(overview.streams.size(), 1, 12));
  // Three line heights a lane and ten for the rest: with a line height of 16 and 3 lanes, 160 +
  // 144 = 304 pixels.
  QSize size(110 * fontMetrics().horizontalAdvance(QLatin1Char('0')), 10 * height + 3 * height * lanes);
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    // Time wants width: two thirds of a large screen; and a few lanes still
    // open at half its height, so that the window never opens as a strip.
    const QSize available = screen->availableGeometry().size();
    size.setWidth(std::max(size.width(), available.width() * 2 / 3));
    size.setHeight(std::max(size.height(), available.height() / 2));
    // The cap comes last and so wins over the minimums: with 1920 by 1080 available, the window
    // gets at most 1728 by 972.
    size = size.boundedTo(available * 9 / 10);
  }
  resize(size);
  // The layout has not placed the view yet, so it gets an estimate of its size before it takes the
  // streams.
  view_->resize(size.width() - 2 * height, size.height() - 5 * height);
  view_->SetStreams(std::move(overview.streams), true);
  view_->setFocus();
}

TimelineWindow::~TimelineWindow() = default;

// Does nothing while a read runs. With no streams it calls Finish directly, so Finished is then
// emitted before Start returns and a listener has to be connected earlier.
void TimelineWindow::Start() {
  if (job_->IsRunning()) return;
  if (view_->Streams().empty()) {
    Finish();
    return;
  }
  status_->setText(QStringLiteral("Reading the events and damage of %1 blocks...")
                       .arg(GroupedText(read_->blocksTotal / 2)));
  progress_->setRange(0, 1000);
  // The worker gets shared pointers and a copy of the streams, never the window itself, so what it
  // reads and writes stays alive for as long as it runs. The lambda is mutable because it moves
  // finished streams out of its copy.
  job_->Start([read = read_, tree = tree_, streams = view_->Streams()](const std::atomic<bool>& cancel) mutable {
    timeline::ReadControl control;
    control.cancel = &cancel;
    // Relaxed order is enough, since the count only drives the progress display; the streams
    // themselves pass under the mutex.
    control.onBlock = [&read] { read->blocksDone.fetch_add(1, std::memory_order_relaxed); };
    for (std::size_t i = 0; i < streams.size() && !cancel; ++i) {
      const db::Database& database = *tree->Type(streams[i].type);
      timeline::ReadEvents(database, streams[i], timeline::Options{}, control);
      timeline::ReadDamage(database, streams[i], timeline::Options{}, control);
      // A stream cut short by the cancel may be half read, so it is dropped and its lane keeps
      // what the schema gave.
      if (cancel) break;
      // Held only for the append, so Drain does not wait while files are read.
      const std::lock_guard lock(read->mutex);
      read->read.emplace_back(i, std::move(streams[i]));
    }
  });
}

// Asks for the stop and returns without waiting. The button is disabled at once, and Finish later
// replaces the text with the counts.
void TimelineWindow::Cancel() {
  job_->Cancel();
  cancel_->setEnabled(false);
  status_->setText(QStringLiteral("Cancelling..."));
}

bool TimelineWindow::IsReading() const { return job_->IsRunning(); }

void TimelineWindow::Drain() {
  std::vector<std::pair<std::size_t, timeline::StreamTimeline>> read;
  {
    const std::lock_guard lock(read_->mutex);
    // Takes the whole list in one swap, so the view is updated outside the lock and the worker is
    // not held up by it.
    read.swap(read_->read);
  }
  for (auto& [index, stream] : read) view_->SetStream(index, std::move(stream));
  // At least 1, because streams without any blocks would otherwise lead to a division by zero.
  const std::uint64_t done = read_->blocksDone, total = std::max<std::uint64_t>(read_->blocksTotal, 1);
  // Scales to the bar's range of 1000: 150 of 600 gives 250.
  progress_->setValue(static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total));
  // After a cancel, the text set by Cancel stays until Finish.
  if (!job_->IsCancelled())
    status_->setText(QStringLiteral("Reading the events and damage: block %1 of %2...")
                         .arg(GroupedText(std::min(done, total) / 2 + 1), GroupedText(total / 2)));
}

// Closes the reading stage, whether it ended, was cancelled or had nothing to read. The counts
// come from the view's streams, so after a cancel they cover just what Drain has delivered.
void TimelineWindow::Finish() {
  cancel_->setEnabled(false);
  progress_->hide();
  cancel_->hide();
  std::size_t events = 0, damaged = 0, blocks = 0;
  for (const timeline::StreamTimeline& stream : view_->Streams()) {
    events += stream.events.size();
    damaged += stream.damaged.size();
    blocks += stream.blocks.size();
  }
  const QString counts = QStringLiteral("%1 streams, %2 blocks, %3 events, %4 damaged ranges")
                             .arg(GroupedText(view_->Streams().size()), GroupedText(blocks), GroupedText(events), GroupedText(damaged));
  status_->setText(job_->IsCancelled() ? QStringLiteral("Cancelled: events and damage are shown for the streams read "
                                                        "before. %1").arg(counts) + unread_
                                       : counts + unread_ + recoveredText_);
  // Emitted last, so listeners find the final status text and streams in place.
  emit Finished();
}

// The view sorts the runs into lanes, and counting them there tells how many found one: of 10
// given with 7 in lanes, 3 belong to streams not listed.
void TimelineWindow::ShowRecoveredRuns(std::vector<recover::RecoveredRun> runs) {
  const std::size_t given = runs.size();
  view_->SetRecoveredRuns(std::move(runs));
  std::size_t shown = 0;
  for (const timeline::Lane& lane : view_->Lanes()) shown += lane.recovered.Size();
  // Empty when no runs are given, which takes an earlier line away. The opening words also serve
  // as the marker searched for below, so both must change together.
  recoveredText_ = given == 0 ? QString()
                              : QStringLiteral("\nRecovered runs: %1 shown in their streams' lanes, %2 of streams this "
                                               "database does not list")
                                    .arg(GroupedText(shown), GroupedText(given - shown));
  view_->FitAll();
  // During a read the status is rewritten by Drain, and Finish adds this line itself.
  if (!IsReading()) {
    QString text = status_->text();
    const qsizetype line = text.indexOf(QStringLiteral("\nRecovered runs: "));
    // Cuts everything from the old line to the end, which works because that line is kept last in
    // the status.
    if (line >= 0) text.truncate(line);
    status_->setText(text + recoveredText_);
  }
}

void TimelineWindow::FollowPresent(std::span<const live::FollowEvent> events) {
  // Done even while the first read runs, so that the chunks seen meanwhile count at the next call
  // after it.
  live::TakeNewestChunks(events, newest_);
  // The worker's results come back by stream index, so the list must not be replaced under it.
  if (job_->IsRunning()) return;
  const auto lastOf = [](const std::vector<timeline::StreamTimeline>& streams) {
    // Stays at this value when no stream has any time, and the test before the view is moved
    // relies on that.
    std::int64_t last = INT64_MIN;
    for (const timeline::StreamTimeline& stream : streams)
      if (!stream.Empty()) last = std::max(last, stream.Last());
    return last;
  };
  const std::int64_t before = lastOf(view_->Streams());
  std::vector<timeline::StreamTimeline> streams = view_->Streams();
  // New chunks and timeline entries leave the set of blocks as it is; any other kind has the
  // schema read again.
  const bool blocksChanged = std::any_of(events.begin(), events.end(), [](const live::FollowEvent& e) {
    return e.kind != live::FollowKind::Chunk && e.kind != live::FollowKind::Timeline;
  });
  if (blocksChanged) {
    // If the tree cannot be opened now, the old tree and streams stay and are only stretched.
    if (std::optional<db::Tree> tree = db::Tree::Open(tree_->root)) {
      auto read = std::make_shared<const db::Tree>(std::move(*tree));
      // The new overview may list streams in another order, so events and damage are carried over
      // by key and type, not by index.
      timeline::TreeOverview overview = timeline::BuildTreeOverview(*read, timeline::Options{});
      // What was read of the blocks stays with its stream.
      for (timeline::StreamTimeline& stream : overview.timeline.streams)
        for (const timeline::StreamTimeline& old : streams)
          if (old.key == stream.key && old.type == stream.type) {
            stream.events = old.events;
            stream.damaged = old.damaged;
          }
      streams = std::move(overview.timeline.streams);
      // Replaced along with the streams, because DatabaseOf looks up their types in this tree.
      tree_ = read;
      view_->SetTree(read);
    }
  }
  // Needed on every call: streams fresh from the schema have lost earlier stretching, which
  // newest_ restores.
  for (timeline::StreamTimeline& stream : streams) live::StretchToChunks(stream, newest_);
  const std::int64_t after = lastOf(streams);
  // A copy taken before the streams are replaced, so the move starts from the time that was shown.
  const timeline::TimeScale scale = view_->Scale();
  view_->SetStreams(std::move(streams), false);
  // The view showed the present: it moves on with it.
  if (before != INT64_MIN && after > before && scale.End() >= before) {
    // Shifts by as much as the newest time grew and keeps the zoom: a view of 100 to 200 with the
    // newest time going from 190 to 195 becomes 105 to 205. A view ending at 150 shows the past
    // and stays.
    const std::int64_t step = timeline::Distance(before, after);
    view_->SetScale(timeline::TimeScale(timeline::SaturatingAdd(scale.Start(), step), scale.Span(), scale.Width()));
  }
}

// Runs when the view's scale changes, so a clock given by SetClock appears with the next change.
void TimelineWindow::ShowRange() {
  const timeline::TimeScale& scale = view_->Scale();
  QString text = QStringLiteral("%1 to %2 (%3)")
                     .arg(TimeText(scale.Start()), TimeText(scale.End()),
                          QString::fromStdString(timeline::FormatLength(
                              timeline::TimeRange{scale.Start(), scale.End()}.Length())));
  // The recorder's times as the tables write them; the true times as
  // evidence writes them.
  if (clock_.offset)
    text += QStringLiteral("; corrected %1 to %2, clock offset %3")
                .arg(QString::fromStdString(clock_.CorrectedText(scale.Start())),
                     QString::fromStdString(clock_.CorrectedText(scale.End())),
                     QString::fromStdString(FormatClockOffset(*clock_.offset)));
  range_->setText(text);
}

// The index must be in range, which the callers check. An unknown type falls back to the first
// one. The reference belongs to tree_, so it should not be kept across FollowPresent.
const db::Database& TimelineWindow::DatabaseOf(std::size_t stream) const {
  const db::Database* database = tree_->Type(view_->Streams()[stream].type);
  return database ? *database : tree_->types.front();
}

void TimelineWindow::ShowBlock(std::size_t stream, std::size_t block, std::int64_t time) {
  if (!show_ || stream >= view_->Streams().size() || block >= view_->Streams()[stream].blocks.size()) return;
  const std::string path = DatabaseOf(stream).BlockFilePath(view_->Streams()[stream].blocks[block].id, kinds::FileKind::BlobData);
  show_(path, timeline::NearestChunk(path, time));
}

// Ignores indices out of range: the menu passes them on from when it was opened, and the streams
// may have been replaced since.
void TimelineWindow::ExportBlock(std::size_t stream, std::size_t block) {
  if (!export_ || stream >= view_->Streams().size() || block >= view_->Streams()[stream].blocks.size()) return;
  footage::ExportRequest request;
  // The block's own type: another type of the tree may hold the same id.
  request.source = DatabaseOf(stream).Where().schemaFile;
  request.block = view_->Streams()[stream].blocks[block].id;
  export_(std::move(request));
}

// Without a stream the request covers all of them. The time limits are the ends of the view's
// scale, so zooming decides what is exported.
void TimelineWindow::ExportShownTime(std::optional<std::size_t> stream) {
  if (!export_ || (stream && *stream >= view_->Streams().size())) return;
  footage::ExportRequest request;
  // One stream: its own type. All: the types the window shows, which the
  // root names when the tree holds several.
  request.source = stream ? DatabaseOf(*stream).Where().schemaFile
                   : tree_->SeveralTypes() ? tree_->root
                                           : tree_->types.front().Where().schemaFile;
  if (stream) request.stream = view_->Streams()[*stream].text;
  request.from = view_->Scale().Start();
  request.to = view_->Scale().End();
  export_(std::move(request));
}

// The point is in the view's coordinates, as HitAt and LaneAt take it, and is mapped to the screen
// only to place the menu.
void TimelineWindow::ShowMenu(QPoint at) {
  QMenu menu(this);
  const std::optional<TimelineHit> hit = view_->HitAt(at);
  if (export_) {
    // The hit's item is a block index only in this band.
    if (hit && hit->band == LaneBand::Blocks)
      menu.addAction(QStringLiteral("Export This &Block's Footage..."), this,
                     [this, hit] { ExportBlock(hit->lane, hit->item); });
    // Asked separately from the hit, so the entry is also offered where the lane is empty under
    // the pointer.
    if (const std::optional<std::size_t> lane = view_->LaneAt(at))
      menu.addAction(QStringLiteral("Export This &Stream's Footage in View..."), this,
                     [this, lane] { ExportShownTime(lane); });
    menu.addAction(QStringLiteral("Export &All Footage in View..."), this, [this] { ExportShownTime(std::nullopt); });
    menu.addSeparator();
  }
  menu.addAction(QStringLiteral("&Fit All"), view_, &TimelineView::FitAll);
  menu.addAction(QStringLiteral("&Save Picture..."), this, &TimelineWindow::OnSavePicture);
  menu.exec(view_->mapToGlobal(at));
}

// Takes the first match in lane order when several types hold the same id.
bool TimelineWindow::ZoomToBlock(std::uint32_t id) {
  for (const timeline::StreamTimeline& stream : view_->Streams())
    for (const timeline::BlockSpan& block : stream.blocks)
      if (block.id == id) {
        view_->ZoomTo(block.time);
        return true;
      }
  return false;
}

bool TimelineWindow::SavePicture(const QString& path) const {
  const QSize size = view_->PictureSize();
  // The ending alone decides, in either case of letters; any other name gets PNG data.
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(windowTitle());
    QPainter painter;
    // Fails here when the file cannot be opened for writing.
    if (!painter.begin(&svg)) return false;
    view_->PaintPicture(painter, size);
    return painter.end();
  }
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  view_->PaintPicture(painter, size);
  // Painting has to end before the image is saved.
  painter.end();
  // The format is named so that Qt does not pick one from the file's ending.
  return image.save(path, "PNG");
}

void TimelineWindow::OnSavePicture() {
  const QString caption = QStringLiteral("Save Picture");
  QString selected;
  QString path = QFileDialog::getSaveFileName(this, caption, QDir::home().filePath(QStringLiteral("timeline.png")),
                                              QStringLiteral("PNG image (*.png);;SVG image (*.svg)"), &selected);
  if (path.isEmpty()) return;
  // A name typed without an ending takes that of the chosen filter: "lanes" with the SVG filter
  // becomes "lanes.svg".
  if (QFileInfo(path).suffix().isEmpty()) path += selected.contains(QStringLiteral("svg")) ? ".svg" : ".png";
  // Checked on the final path, before anything is written.
  if (db::IsWithin(LocalPath(path), tree_->root + "/Database")) {
    CreateMessageBox(this, caption, QStringLiteral("%1 lies inside the database; nothing is ever written there.").arg(path))
        ->exec();
    return;
  }
  if (!SavePicture(path)) CreateMessageBox(this, caption, QStringLiteral("%1 cannot be written.").arg(path))->exec();
}

// Closes without waiting for the worker. Cancel is called only during a read, as it would
// otherwise overwrite the final status.
void TimelineWindow::closeEvent(QCloseEvent* event) {
  if (IsReading()) Cancel();
  event->accept();
}

}  // namespace merovin::ui
