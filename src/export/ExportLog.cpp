/*
 * Turns what an export recorded into two texts: a CSV manifest, built as one header and one line
 * per row, and a plain-text report. Apart from DescribeSource, which looks up a source file's size
 * and modification time, the code only formats the values it is handed and returns strings,
 * leaving the writing to the caller. Header and lines are built separately, so both need the same
 * types, origin, containers and clock, or the columns no longer line up. The clock decides how
 * times read and whether corrected ones appear.
 */
#include "export/ExportLog.h"

#include <sstream>

#include "app/CsvTable.h"
#include "database/Database.h"
#include "nav/PathRules.h"
#include "records/ValueForms.h"
#include "source/Source.h"

namespace merovin::footage {
namespace {

// An absent value becomes an empty CSV field, which keeps it apart from a stored 0.
std::string Optional(const std::optional<std::uint32_t>& value) {
  return value ? std::to_string(*value) : std::string();
}

// A recorder time: its ISO text, the raw microseconds and, with the clock's
// offset, the corrected time.
std::string TimeText(const EvidenceClock& clock, std::optional<std::int64_t> time) {
  if (!time) return "-";
  return clock.Iso(*time) + " (" + std::to_string(*time) + ")" +
         (clock.offset ? ", corrected " + clock.CorrectedText(*time) : "");
}

// A time of the host's own clock (a file's modification): never corrected.
std::string HostTimeText(const EvidenceClock& clock, std::optional<std::int64_t> time) {
  // Keeps the UTC or local choice but drops the offset, since that offset describes the recorder's
  // clock and not the host's.
  return TimeText(EvidenceClock{clock.utc, std::nullopt}, time);
}

// Whole seconds and six decimals. Adding 1000000 to the remainder keeps its leading zeros and
// substr(1) drops the extra 1: 2050000 gives 2, then 1050000 cut to "050000", so "2.050000 s".
// This holds for micros of zero or more.
std::string Duration(std::int64_t micros) {
  std::ostringstream out;
  out << micros / 1000000 << "." << std::to_string(1000000 + micros % 1000000).substr(1) << " s";
  return out.str();
}

// Three outcomes: no value means nobody compared the image, which must not read like a mismatch.
// The hash names appear only when a comparison was made; "MD5" with true gives "stored hash (MD5)
// verified".
std::string VerifiedText(const std::optional<bool>& verified, const std::string& hashes) {
  const std::string stored = hashes.empty() ? "stored hash" : "stored hash (" + hashes + ")";
  return !verified ? "stored hash not verified" : stored + (*verified ? " verified" : " DOES NOT MATCH");
}

// The file's path within the volume, from the database root's.
std::string PathInVolume(const source::Origin& origin, const std::string& relative) {
  // Adds a slash only where one is needed: "/db" and "a/b" give "/db/a/b", "/" gives "/a/b", and
  // an empty root leaves "a/b" as it is.
  return origin.inside + (origin.inside.empty() || origin.inside.back() == '/' ? "" : "/") + relative;
}

}  // namespace

// The hash comes from the caller; size and time are looked up here, at the moment of the call.
// Anything that is not a regular file gets size 0.
SourceFile DescribeSource(const std::string& path, const std::string& relative, std::string sha256) {
  const source::EntryStat entry = source::Stat(path);
  return {relative, entry.kind == source::EntryKind::File ? entry.size : 0, entry.modified, std::move(sha256)};
}

// The conditions for the optional columns mirror those in ManifestLine, as does the order of the
// names. A column added here needs its value at the same place there.
std::string ManifestHeader(bool types, const source::Origin* origin, bool containers, const EvidenceClock& clock) {
  return std::string(types ? "type," : "") + "stream,block,file,offset,time,timeText," +
         (clock.offset ? "correctedTime,correctedTimeText," : "") +
         "uVideoDataSize,uVideoStreamCount,uAudioDataSize,uMetaDataSize,"
         "codec,frameKind,frameBytes,payloadSha256,status,reason,output,beforeRange" +
         (containers ? ",container" : "") +
         (origin ? ",image,imageFormat,imageSize,imageVerified,volume,pathInVolume" : "") + "\n";
}

std::string ManifestLine(const ManifestRow& row, bool types, const source::Origin* origin, bool containers,
                         const EvidenceClock& clock) {
  // Texts, not an optional, for GCC 12's sake (maybe-uninitialized).
  std::string corrected, correctedText;
  // Both texts stay empty when the row has no time or the clock yields no corrected one.
  if (const std::optional<std::int64_t> c = row.time ? clock.Corrected(*row.time) : std::nullopt) {
    corrected = std::to_string(*c);
    correctedText = clock.Iso(*c);
  }
  // In the header's order from stream to beforeRange. The loop below finds the two corrected
  // columns by their positions, 6 and 7, so a field inserted before them shifts those indexes.
  const std::string fields[] = {row.stream,
                                FormatBlockId(row.block),
                                row.file,
                                std::to_string(row.offset),
                                row.time ? std::to_string(*row.time) : std::string(),
                                row.time ? clock.Iso(*row.time) : std::string(),
                                corrected,
                                correctedText,
                                Optional(row.videoSize),
                                Optional(row.streamCount),
                                Optional(row.audioSize),
                                Optional(row.metaSize),
                                row.codec,
                                row.frameKind,
                                row.frameBytes ? std::to_string(*row.frameBytes) : std::string(),
                                row.sha256,
                                row.exported ? "exported" : "skipped",
                                row.reason,
                                row.output,
                                row.beforeRange ? "true" : "false"};
  // The type column brings its own comma, as the loop puts none before the first field. A number
  // needs no CSV quoting, so it is added directly.
  std::string line = types ? std::to_string(row.type) + "," : std::string();
  line.reserve(256);
  for (const std::string& field : fields) {
    // The corrected time's two columns are there only with an offset.
    if (!clock.offset && (&field == &fields[6] || &field == &fields[7])) continue;
    // Compares addresses and not texts, because two fields may well hold the same text.
    if (&field != &fields[0]) line += ',';
    AppendCsvField(line, field);
  }
  // Written even when the row's container is empty, so that a skipped chunk's line has as many
  // columns as the header.
  if (containers) {
    line += ',';
    AppendCsvField(line, row.container);
  }
  if (origin) {
    // Empty when the image was never compared with its stored hash, which "false" would misreport
    // as a mismatch.
    const std::string verified = !origin->verified ? "" : *origin->verified ? "true" : "false";
    // The image columns repeat the same values on each line; only the last, the path in the
    // volume, depends on the row.
    for (const std::string& field : {origin->container, origin->format, std::to_string(origin->size), verified,
                                     origin->volume, PathInVolume(*origin, row.file)}) {
      line += ',';
      AppendCsvField(line, field);
    }
  }
  return line + "\n";
}

// Builds the report from top to bottom: where the footage came from, what was asked for, the
// counts, then the lists of damage, problems, sources and outputs. The counts come from the
// summary and the lists from the log; nothing here checks that they agree.
std::string ReportText(const ExportRequest& request, const ExportLog& log, const ExportSummary& summary,
                       const std::vector<OutputFolder::Written>& outputs) {
  std::ostringstream out;
  out << "Merovin footage export\n\n";
  out << "Database root: " << log.databaseRoot << "\n";
  if (log.origin) {
    const source::Origin& o = *log.origin;
    out << "Disk image:    " << o.container << " (" << o.format << ", " << o.size << " bytes, "
        << VerifiedText(o.verified, o.hashes) << ")\n";
    out << "Volume:        " << o.volume << ", the database root at " << o.inside
        << " in its filesystem; the source files below are read through the image\n";
  }
  // The list is filled only when several types were read, and the damage lines below use the same
  // test to decide whether to name a type.
  if (!log.types.empty()) {
    out << "Types:        ";
    // A type number without a known GUID is printed with "?" in its place.
    for (int type : log.types) out << " " << type << " " << (DatabaseTypeGuid(type) ? DatabaseTypeGuid(type)->ToString(1) : "?");
    out << " (each output file name starts with its type: type2_...)\n";
  }
  out << "Asked for:     stream " << (request.stream.empty() ? "(all)" : request.stream) << ", block "
      << (request.block ? FormatBlockId(*request.block) : "(all)") << ", from "
      << (request.from ? TimeText(request.clock, request.from) : "(start)") << ", to "
      << (request.to ? TimeText(request.clock, request.to) : "(end)");
  // An empty list means no restriction to single chunks, so nothing is said then.
  if (!request.chunks.empty()) out << ", " << request.chunks.size() << " chosen chunks";
  out << "\n";
  out << "Times:         ISO 8601, " << (request.clock.utc ? "UTC" : "local time with the zone's offset at each instant")
      << "; chunk and range times are the recorder's clock, file times the host's\n";
  if (request.clock.offset)
    out << "Clock offset:  " << FormatClockOffset(*request.clock.offset)
        << " (true time = recorder time + offset), as the examiner stated it; each recorder time is followed by its "
           "corrected time\n";
  // Stated ahead of the counts, as they cover only the part walked before the cancel.
  if (summary.status == ExportStatus::Cancelled) out << "CANCELLED before the end; the files hold what was done\n";

  out << "\nSummary\n";
  out << "  chunks exported:  " << summary.chunksExported << "\n";
  out << "  before the range: " << summary.chunksBeforeRange
      << " of them (from the key frame at or before the first chunk asked for)\n";
  out << "  chunks skipped:   " << summary.chunksSkipped << "\n";
  out << "  payload bytes:    " << summary.bytesExported << "\n";
  out << "  damaged ranges:   " << summary.damagedRanges << " (" << summary.damagedBytes << " bytes)\n";
  out << "  time lost:        " << Duration(summary.timeLost) << "\n";
  out << "  problems:         " << summary.problems << "\n";

  out << "\nDamaged ranges skipped (file positions; the recorded time each hides, from the end of the last whole "
         "chunk before to the first one after, is lost)\n";
  // An empty list still gets a line, so that a reader can tell "nothing found" from a section left
  // out.
  if (log.damage.empty()) out << "  none\n";
  for (const DamageEntry& d : log.damage) {
    out << "  " << d.file << " [" << (log.types.empty() ? "" : db::TypeText(d.type) + ", ") << "block " << FormatBlockId(d.block) << ", stream " << d.stream << "]: bytes "
        << d.range.start << " to " << d.range.end << " (" << d.range.Bytes() << " bytes)"
        << (d.range.resumed ? ", resumed at the next node" : ", no node behind it")
        << ", " << db::DamageReasonText(d.range.reason) << "\n";
    // Prints "-" when no time is known on that side of the range.
    out << "    last chunk before: " << TimeText(request.clock, d.range.timeBefore) << "\n";
    out << "    first chunk after: " << TimeText(request.clock, d.range.timeAfter) << "\n";
    out << "    time lost:         " << Duration(d.range.TimeLost()) << "\n";
  }

  out << "\nProblems\n";
  if (log.problems.empty()) out << "  none\n";
  for (const std::string& p : log.problems) out << "  " << p << "\n";

  // Unlike the other lists, this section appears only when containers were asked for; "none" then
  // means that no container note was recorded.
  if (log.containers) {
    out << "\nContainers (the frames of each stream once more, with their chunks' times; the raw files above "
           "are the bytes the payload hashes cover)\n";
    if (log.containerNotes.empty()) out << "  none\n";
    for (const std::string& note : log.containerNotes) out << "  " << note << "\n";
  }

  out << "\nSource files read (SHA-256, bytes, modified, path relative to the database root)\n";
  // An unreadable file stays in the list with a note in place of its hash, so the gap is visible.
  for (const SourceFile& s : log.sources)
    out << "  " << (s.sha256.empty() ? "(could not be read)" : s.sha256) << "  " << s.size << "  "
        << HostTimeText(request.clock, s.modified) << "  " << s.path << "\n";

  // The report cannot list its own hash, since writing it in would change the text being hashed;
  // SHA256SUMS carries it instead.
  out << "\nFiles written (SHA-256, bytes, name); SHA256SUMS covers these and this report\n";
  for (const OutputFolder::Written& w : outputs) out << "  " << w.sha256 << "  " << w.size << "  " << w.name << "\n";
  return out.str();
}

}  // namespace merovin::footage
