/*
 * Carries out a report request from its checks to the written file. MakeReport refuses early for a
 * bad output name, a missing database, a forbidden or occupied place or unreadable notes, so that
 * the long gathering starts only when the result has somewhere to go. It then gathers, looks once
 * more for cancellation, and hands the Report to the HTML path or the caller's PDF writer. The
 * outcome carries a status and either a message or the counts from which WrittenText makes its
 * line.
 */
#include "report/MakeReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "base/Refusal.h"
#include "database/Location.h"
#include "report/HtmlReport.h"
#include "source/Containers.h"
#include "source/Source.h"

namespace merovin::report {
namespace {

// In bytes, 1 MiB or 1,048,576. A file of exactly this size is still accepted; the message in
// ReadNotes names the limit and must change with it.
constexpr std::uint64_t kMaxNotes = 1 << 20;

// Only the text is folded to lower case, so the ending must be given in lower case: "Case.PDF"
// ends in ".pdf", but nothing would match ".PDF". Folding covers A to Z alone and does not depend
// on the locale.
bool EndsWith(const std::string& text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

// The notes file's text; false and why (naming the file) in error.
bool ReadNotes(const std::string& path, std::string& notes, std::string& error) {
  std::string why;
  const std::unique_ptr<source::Reader> reader = source::Open(path, &why);
  if (!reader) {
    error = path + ": " + (why.empty() ? "cannot be opened" : why);
    return false;
  }
  // Tested before the buffer is sized, so a huge file named by mistake costs no memory.
  if (reader->Size() > kMaxNotes) {
    error = path + ": larger than 1 MiB";
    return false;
  }
  notes.resize(static_cast<std::size_t>(reader->Size()));
  // Cuts the text to the bytes that were really read, so that no zero bytes trail the notes.
  notes.resize(reader->ReadAt(0, notes.data(), notes.size()));
  return true;
}

// Writes the whole text; on failure gives the system's reason and leaves no
// part of it behind.
bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Saved at once because fclose may set errno itself. If the write failed, this is the reason to
  // report.
  const int writeErrno = errno;
  // Buffered bytes may reach the disk only now, so a full disk can show up here after a write that
  // seemed complete. Both results must be good.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  error = std::strerror(written ? errno : writeErrno);
  // Comes after the close, since some systems do not remove an open file, and after the reason was
  // taken, since remove can change errno.
  std::remove(path.c_str());
  return false;
}

// Used for each refusal made before gathering. It takes only a status and a message, so the root
// is not filled in for these.
constexpr auto Refused = &Refusal<ReportOutcome, ReportStatus>;

}  // namespace

bool IsPdfName(const std::string& out) { return EndsWith(out, ".pdf"); }

ReportOutcome MakeReport(const ReportRequest& request) {
  const bool pdf = IsPdfName(request.out);
  if (pdf && !request.writePdf)
    return Refused(ReportStatus::BadOut, request.out + ": this build writes no PDF (that needs Qt's PDF writer); write "
                                                       "OUT.html and print it to PDF from a browser");
  if (!pdf && !EndsWith(request.out, ".html") && !EndsWith(request.out, ".htm"))
    return Refused(ReportStatus::BadOut, request.out + ": OUT must end in .html or .pdf");
  const std::optional<db::Tree> tree = db::Tree::Open(request.path);
  if (!tree) return Refused(ReportStatus::NoDatabase, request.path + ": no database found (no readable schema file)");
  // Needs the opened tree, since the request may name any path inside the database and only the
  // tree knows its root. Force does not lift this refusal; it lifts only the one for an existing
  // file.
  if (db::IsWithin(request.out, tree->root) || source::OriginOf(request.out))
    return Refused(ReportStatus::BadOut,
                   request.out + ": lies inside the database (or its image); nothing is written there");
  const source::HostSource host;
  if (!request.force && host.Stat(request.out).kind != source::EntryKind::None)
    return Refused(ReportStatus::BadOut, request.out + ": exists (--force writes over it)");

  GatherOptions gather;
  gather.caseFields.caseText = request.caseText;
  gather.caseFields.examiner = request.examiner;
  std::string error;
  if (!request.notesFile.empty() && !ReadNotes(request.notesFile, gather.caseFields.notes, error))
    return Refused(ReportStatus::BadNotes, error);
  if (!request.exportDir.empty()) gather.exportFolder = request.exportDir;
  gather.tool = request.tool;
  gather.version = request.version;
  gather.commandLine = request.commandLine;
  gather.clock = request.clock;
  gather.jobs = request.jobs;
  gather.cancel = request.cancel;
  gather.progress = request.progress;
  // The report points to the databases inside the tree instead of copying them, so the tree must
  // stay alive until the writing is done.
  const Report r = Gather(*tree, gather);
  ReportOutcome outcome;
  outcome.root = tree->root;
  // Gather returns a half-filled report when cancelled, which must not be written as if it were
  // whole. After this point the flag is not looked at again.
  if (request.cancel && request.cancel->load()) {
    outcome.status = ReportStatus::Cancelled;
    outcome.message = request.out + ": not written (cancelled)";
    return outcome;
  }
  const bool written = pdf ? request.writePdf(r, request.out, error) : WriteFile(request.out, HtmlReport(r), error);
  if (!written) {
    // Done for either writer, since a callback that fails midway may leave part of its file.
    std::remove(request.out.c_str());
    outcome.status = ReportStatus::WriteFailed;
    outcome.message = request.out + ": " + error;
    return outcome;
  }
  outcome.status = ReportStatus::Written;
  outcome.filesHashed = r.source.files.size();
  outcome.errors = r.check.errors;
  outcome.warnings = r.check.warnings;
  outcome.exported = r.exported.has_value();
  // False also when there was no export, so it has a meaning only together with the exported flag,
  // as WrittenText uses it.
  outcome.exportVerified = r.exported && r.exported->Verified();
  return outcome;
}

std::string WrittenText(const ReportOutcome& o, const std::string& out) {
  std::string text = "report of " + o.root + " written to " + out + ": " + std::to_string(o.filesHashed) +
                     " files hashed, " + std::to_string(o.errors) + " errors, " + std::to_string(o.warnings) +
                     " warnings";
  if (o.exported)
    text += std::string(", export ") + (o.exportVerified ? "verifies against its SHA256SUMS" : "does NOT verify");
  return text;
}

}  // namespace merovin::report
