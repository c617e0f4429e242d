// Database.timeline: the streams of merovin-cli timeline, with the same
// fields as its JSON (times in microseconds; the module makes datetimes).
#include <pybind11/stl.h>

#include "Bindings.h"
#include "Errors.h"
#include "LongCall.h"
#include "timeline/Timeline.h"
#include "records/ValueForms.h"

namespace merovin::python {
namespace {

using timeline::TimeRange;

py::list Ranges(const std::vector<TimeRange>& ranges) {
  py::list list;
  for (const TimeRange& r : ranges) list.append(py::make_tuple(r.start, r.end));
  return list;
}

py::dict StreamDict(const timeline::StreamTimeline& s, bool events) {
  py::dict d;
  d["stream"] = s.text;
  d["type"] = s.type;
  // First and Last are asked for only when the stream is not empty; a time of 0 is passed on as 0,
  // not None.
  d["first"] = s.Empty() ? py::object(py::none()) : py::object(py::int_(s.First()));
  d["last"] = s.Empty() ? py::object(py::none()) : py::object(py::int_(s.Last()));
  d["recorded_total"] = timeline::TotalLength(s.recorded);
  d["gap_total"] = timeline::TotalLength(s.gaps);
  d["blocks"] = s.blocks.size();
  d["reversed_blocks"] = s.reversedBlocks;
  d["recorded"] = Ranges(s.recorded);
  d["gaps"] = Ranges(s.gaps);
  d["overlaps"] = Ranges(s.overlaps);
  py::list damaged;
  for (const timeline::DamagedTime& r : s.damaged) {
    // With the data file missing or unreadable there is no position in it to name, so the offset
    // becomes None.
    const bool noFile = r.reason == timeline::DamageReason::MissingDataFile ||
                        r.reason == timeline::DamageReason::UnreadableFile;
    damaged.append(py::make_tuple(r.time.start, r.time.end, timeline::ReasonText(r.reason), FormatBlockId(r.blockId),
                                  r.file, noFile ? py::object(py::none()) : py::object(py::int_(r.offset)),
                                  r.bytes));
  }
  d["damaged"] = damaged;
  // None says that events were not asked for; an empty list says that they were and none was
  // found.
  if (events) {
    py::list list;
    for (const timeline::Event& e : s.events)
      list.append(py::make_tuple(e.time.start, e.time.end, timeline::KindText(e.recType), e.recType,
                                 FormatBlockId(e.blockId)));
    d["events"] = list;
  } else {
    d["events"] = py::none();
  }
  return d;
}

}  // namespace

py::tuple TimelineOfTree(const db::Tree& tree, std::int64_t minGap, bool events, const std::string& stream,
                         std::int64_t from, std::int64_t to, py::object progress) {
  if (minGap < 0) RaiseValueError("min_gap must not be negative");
  if (to < from) RaiseValueError("end lies before start");
  timeline::Options options;
  options.minGap = minGap;
  options.window = {from, to};
  options.stream = stream;

  std::uint64_t total = 0;
  // The total covers the whole tree, whatever stream or window is asked for, and counts each block
  // twice when events are wanted: 10 blocks make 20 steps.
  for (const db::Database& database : tree.types) total += database.Blocks().size() * (events ? 2 : 1);
  LongCall call(std::move(progress));
  std::uint64_t done = 0;
  timeline::ReadControl control;
  // The control only points at the flag inside call and refers to done and total, so all three
  // have to outlive the read.
  control.cancel = call.Cancel();
  // This runs while the GIL is released; Step takes it back before it touches the progress object.
  control.onBlock = [&] { call.Step(++done, total); };
  timeline::TreeTimeline read;
  {
    py::gil_scoped_release unlocked;
    read = timeline::BuildTreeTimeline(tree, options, events, control);
  }
  // Raised before the result is used, since a read that was stopped may hold only part of the
  // streams.
  call.RaiseIfStopped();
  // With a single type, an unread database leaves nothing to report and raises. With several, the
  // call goes on and the failures are listed under unread_types in the summary.
  if (!read.unread.empty() && !tree.SeveralTypes())
    RaiseDatabaseError(read.unread.front().where->schemaFile + ": " + read.unread.front().why);

  py::list streams;
  for (const timeline::StreamTimeline& s : read.timeline.streams) streams.append(StreamDict(s, events));
  // The totals are summed over the streams returned, so they follow the stream and window asked
  // for.
  const timeline::DamageTotals damage = timeline::TotalDamage(read.timeline.streams);
  py::dict summary;
  summary["bytes_lost"] = damage.bytesLost;
  summary["time_lost"] = damage.timeLost;
  py::list unread;
  for (const db::Tree::Unread& type : read.unread) unread.append(type.where->schemaFile + ": " + type.why);
  summary["unread_types"] = unread;
  return py::make_tuple(streams, summary);
}

}  // namespace merovin::python
