/*
 * Gathers what the report tells. Gather starts the export's verification on a thread of its own,
 * then hashes the source files, runs the check and builds the timeline one after another, filling
 * a single Report. Cancellation is polled between and within these steps and leaves a partly
 * filled Report, so the caller must test its flag before using the result. Files that cannot be
 * read become entries with a reason instead of ending the work.
 */
#include "report/Report.h"

#include <chrono>
#include <future>
#include <memory>
#include <sstream>

#include "base/OrderedPool.h"
#include "base/Separator.h"
#include "export/Export.h"
#include "export/Sha256.h"
#include "source/Containers.h"
#include "source/Source.h"

namespace merovin::report {
namespace {

// The piece size for hashing and for reading the manifest, 1 MiB, so memory use does not grow with
// the file.
constexpr std::size_t kHashPiece = 1 << 20;
// Folders below the Database folder: a database goes four deep; a tree made
// to go deeper (or to loop inside an image) stops here.
constexpr int kMaxDepth = 16;

// The hash of what a reader gives, read in bounded pieces; empty and why in
// error when it stops short of the size or is cancelled.
std::string HashReader(const source::Reader& reader, std::string& error, const std::atomic<bool>* cancel) {
  footage::Sha256 hash;
  std::vector<std::uint8_t> piece(kHashPiece);
  const std::uint64_t size = reader.Size();
  reader.Advise(Tovi::ReadAdvice::Sequential, 0, 0);
  // Moves on by what was read, not by what was asked for, so short reads are fine. A file of 2.5
  // MiB takes pieces of 1, 1 and 0.5 MiB if each read is full. An empty file skips the loop and
  // still gets a digest, which keeps the empty string free to mean failure.
  for (std::uint64_t at = 0; at < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - at));
    const std::size_t n = reader.ReadAt(at, piece.data(), want);
    // No progress before the end would repeat for ever, so it ends the hash with the position
    // reached.
    if (n == 0) {
      error = "could not be read past byte " + std::to_string(at);
      return {};
    }
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      error = "cancelled";
      return {};
    }
    hash.Update(piece.data(), n);
    at += n;
  }
  return hash.HexDigest();
}

// With a host source given, both the stat and the open go through it; with null they go through
// the general functions, which also reach into images. Either way an entry comes back: if the file
// could not be opened or read, its hash is empty and its error says why.
FileEntry Describe(const std::string& path, std::string shown, const source::Source* host,
                   const std::atomic<bool>* cancel) {
  FileEntry entry;
  entry.path = std::move(shown);
  const source::EntryStat stat = host ? host->Stat(path) : source::Stat(path);
  entry.size = stat.size;
  entry.modified = stat.modified;
  entry.deleted = stat.deleted;
  std::string error;
  std::unique_ptr<source::Reader> reader = host ? host->Open(path, error) : source::Open(path, &error);
  if (!reader) {
    entry.error = error.empty() ? "could not be opened" : error;
    return entry;
  }
  // The reader's size replaces the one from stat, so that the size shown is that of the bytes
  // hashed.
  entry.size = reader->Size();
  entry.sha256 = HashReader(*reader, entry.error, cancel);
  return entry;
}

// The files below a folder, by path: the host path to read and the path
// the report shows.
void ListFiles(const std::string& folder, const std::string& relative, int depth,
               std::vector<std::pair<std::string, std::string>>& files, bool& cut) {
  const source::Listing listing = source::List(folder);
  // The cut flag is only ever set, never cleared, so one folder that could not be listed in full
  // marks the whole list as incomplete.
  if (!listing.listed || listing.truncated) cut = true;
  for (const source::FolderEntry& e : listing.entries) {
    // Tested before each entry, so the flag is set only if something remains. A caller higher up
    // stops in the same way at its own next entry.
    if (files.size() >= kMaxFiles) {
      cut = true;
      return;
    }
    const std::string path = JoinPath(folder, e.name);
    const std::string shown = relative + "/" + e.name;
    if (e.kind == source::EntryKind::Folder) {
      // The Database folder itself has depth 0. Folders down to depth 16 are listed, and a folder
      // below that is left out and sets the flag.
      if (depth < kMaxDepth) ListFiles(path, shown, depth + 1, files, cut);
      else cut = true;
    } else if (e.kind == source::EntryKind::File) {
      files.emplace_back(path, shown);
    }
  }
}

bool Cancelled(const GatherOptions& options) { return options.cancel && options.cancel->load(); }

bool NeedsQuotes(const std::string& arg) {
  // An empty argument would vanish from the line without quotes.
  if (arg.empty()) return true;
  for (char c : arg) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("-_./:=+,@%").find(c) != std::string_view::npos;
    if (!plain) return true;
  }
  return false;
}

// "a  b\n" lines of SHA256SUMS: the hash, two spaces (or " *"), the name.
bool ReadSums(const std::string& path, std::vector<std::pair<std::string, std::string>>& sums) {
  std::unique_ptr<source::Reader> reader = source::Open(path);
  // Sums files above 64 MiB are refused, as the whole text is held in memory.
  if (!reader || reader->Size() > (64u << 20)) return false;
  std::string text(static_cast<std::size_t>(reader->Size()), '\0');
  if (reader->ReadAt(0, text.data(), text.size()) != text.size()) return false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // 67 is the least length: 64 hex digits, two separator characters and a name of one. A single
    // line of another form rejects the whole file, so a partial list is not taken for the full
    // one.
    if (line.size() < 67 || (line[64] != ' ') || (line[65] != ' ' && line[65] != '*')) return false;
    sums.emplace_back(line.substr(0, 64), line.substr(66));
  }
  return true;
}

}  // namespace

// Quotes for a POSIX shell, where nothing is special inside single quotes. A single quote in the
// text closes the quotes, adds an escaped one and opens them again: it's becomes 'it'\''s'.
// Arguments of plain characters stay bare for easy reading.
std::string QuoteCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    if (!NeedsQuotes(arg)) {
      line += arg;
      continue;
    }
    line += '\'';
    for (char c : arg) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

SourceInfo DescribeSource(const std::string& root, const GatherOptions& options) {
  SourceInfo info;
  info.root = root;
  std::vector<std::string> segments;
  if (const std::optional<source::Origin> origin = source::OriginOf(root)) {
    info.inImage = true;
    info.imageFormat = origin->format;
    info.mediaSize = origin->size;
    info.imageVerified = origin->verified;
    info.imageHashes = origin->hashes;
    info.volume = origin->volume;
    info.inside = origin->inside;
    segments = origin->segments;
    // An image without a list of segments is described through its container file, so an image has
    // at least one segment here.
    if (segments.empty()) segments.push_back(origin->container);
  }
  std::vector<std::pair<std::string, std::string>> files;
  ListFiles(JoinPath(root, "Database"), "Database", 0, files, info.filesCut);
  // The total is known only after the listing, which is why the files are listed before the first
  // hash is made.
  GatherProgress progress{GatherProgress::Step::Hashing, 0, segments.size() + files.size()};
  auto step = [&] {
    ++progress.done;
    if (options.progress) options.progress(progress);
  };
  // The image's files as the host holds them: through the mounted image
  // their own paths name the image's top folder, not their bytes.
  const source::HostSource host;
  for (const std::string& segment : segments) {
    if (Cancelled(options)) return info;
    info.segments.push_back(Describe(segment, segment, &host, options.cancel));
    step();
  }
  if (!info.segments.empty()) info.image = info.segments.front();
  // Several files are hashed at once, taken in the listing's order.
  const auto describe = [&](std::size_t i) { return Describe(files[i].first, files[i].second, nullptr, options.cancel); };
  // Progress is stepped in this taking callback and not in describe, since describe runs on
  // several threads and the counter has no lock. The cancel test comes before the entry is stored,
  // so a hash broken off by cancellation is not listed as an unreadable file.
  Tovi::RunOrdered(files.size(), options.jobs, describe, [&](std::size_t, FileEntry&& entry) {
    if (Cancelled(options)) return false;
    info.files.push_back(std::move(entry));
    step();
    return true;
  });
  return info;
}

ExportInfo ReadExport(const std::string& folder, const std::atomic<bool>* cancel) {
  ExportInfo info;
  info.folder = folder;
  if (std::unique_ptr<source::Reader> manifest = source::Open(JoinPath(folder, footage::kManifestName))) {
    // A row's status is its field "exported" or "skipped"; the first line is
    // the header. Read in pieces, a line held only while it is cut by one.
    std::vector<char> piece(kHashPiece);
    std::string line;
    bool header = true;
    // Called at each line end. The commas on both sides keep a status from matching inside a
    // longer word, and a row counts once at most, as exported if both texts occur.
    auto countLine = [&] {
      if (header) header = false;
      else if (line.find(",exported,") != std::string::npos) ++info.chunksExported;
      else if (line.find(",skipped,") != std::string::npos) ++info.chunksSkipped;
      line.clear();
    };
    std::uint64_t at = 0;
    const std::uint64_t size = manifest->Size();
    while (at < size) {
      const std::size_t n = manifest->ReadAt(at, piece.data(), piece.size());
      if (n == 0) break;
      at += n;
      for (std::size_t i = 0; i < n; ++i) {
        if (piece[i] == '\n') countLine();
        else if (line.size() < 65536) line += piece[i];
      }
    }
    // The last line may lack a line end and still counts.
    if (!line.empty()) countLine();
    // False when reading stopped early, in which case the counts cover only part of the file. An
    // empty manifest counts as read.
    info.manifestRead = at == size;
  }
  const std::string sumsPath = JoinPath(folder, footage::kSumsName);
  std::vector<std::pair<std::string, std::string>> sums;
  if (!ReadSums(sumsPath, sums)) return info;
  const std::optional<footage::FileHash> whole = footage::HashFile(sumsPath);
  if (!whole) return info;
  info.sumsRead = true;
  info.sumsSha256 = whole->sha256;
  for (const auto& [hash, name] : sums) {
    info.files.push_back(name);
    std::string error;
    const std::unique_ptr<source::Reader> file = source::Open(JoinPath(folder, name), &error);
    // A failed or cancelled hash gives an empty string, which cannot equal the 64 characters that
    // ReadSums took, so unreadable files are counted with those that differ.
    if (!file || HashReader(*file, error, cancel) != hash) info.mismatches.push_back(name);
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
  }
  return info;
}

StreamTimes TimesOf(const timeline::StreamTimeline& stream) {
  StreamTimes t;
  t.text = stream.text;
  t.type = stream.type;
  t.blocks = stream.blocks.size();
  // First and last are asked for only when the stream has something in it; otherwise both stay
  // without a value.
  if (!stream.Empty()) {
    t.first = stream.First();
    t.last = stream.Last();
  }
  t.recorded = timeline::TotalLength(stream.recorded);
  t.missing = timeline::TotalLength(stream.gaps);
  std::vector<timeline::TimeRange> damaged;
  for (const timeline::DamagedTime& d : stream.damaged) damaged.push_back(d.time);
  // Ranges are merged before they are added up, so that shared time counts once: damage from
  // second 10 to 20 and from 15 to 25 makes 15 seconds, not 20.
  t.damaged = timeline::TotalLength(timeline::MergeRanges(std::move(damaged), 0));
  return t;
}

Report Gather(const db::Tree& tree, const GatherOptions& options) {
  Report r;
  r.caseFields = options.caseFields;
  r.tool = options.tool;
  r.version = options.version;
  r.commandLine = options.commandLine;
  r.clock = options.clock;
  r.madeAt = std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  // The export's files are hashed again beside the database's own.
  std::future<ExportInfo> exported;
  // The folder is copied but the options are held by reference. That holds even on the early
  // returns below, because the destructor of a future from std::async waits for its thread, and
  // the options belong to the caller.
  if (options.exportFolder)
    exported = std::async(std::launch::async,
                          [folder = *options.exportFolder, &options] { return ReadExport(folder, options.cancel); });
  r.source = DescribeSource(tree.root, options);
  if (Cancelled(options)) return r;
  // Pointers into the tree, so the tree must outlive the report.
  for (const db::Database& type : tree.types) r.types.push_back(&type);
  for (const db::Tree::Unread& u : tree.Unreadable()) r.unreadTypes.push_back(u.where->Relative(u.where->typeFolder) + ": " + u.why);

  check::CheckControl control;
  control.clock = options.clock;
  control.jobs = options.jobs;
  control.cancel = options.cancel;
  control.sink = [&r](const check::Finding& f) {
    // Findings past the limit are dropped here but are still in the summary's counts, which is how
    // the page knows that its list was cut.
    if (r.findings.size() < kMaxListedFindings) r.findings.push_back(f);
  };
  if (options.progress)
    control.progress = [&options](const check::CheckProgress& p) {
      options.progress({GatherProgress::Step::Checking, p.blocksDone, p.blocksTotal});
    };
  r.check = check::CheckTree(tree, control);
  if (Cancelled(options)) return r;

  timeline::ReadControl read;
  read.jobs = options.jobs;
  read.cancel = options.cancel;
  GatherProgress reading{GatherProgress::Step::Timeline, 0, 0};
  for (const db::Database& type : tree.types) reading.total += type.Blocks().size();
  if (options.progress)
    read.onBlock = [&options, &reading] {
      // Keeps the number done from passing the total, however often the callback comes.
      if (reading.done < reading.total) ++reading.done;
      options.progress(reading);
    };
  const timeline::TreeTimeline whole = timeline::BuildTreeTimeline(tree, timeline::Options{}, false, read);
  for (const timeline::StreamTimeline& stream : whole.timeline.streams) {
    r.streams.push_back(TimesOf(stream));
    r.lanes.push_back(timeline::MakeLane(stream));
  }
  // Valid only when an export folder was given. The call waits for the thread to finish and passes
  // on an exception thrown in it.
  if (exported.valid()) r.exported = exported.get();
  return r;
}

}  // namespace merovin::report
