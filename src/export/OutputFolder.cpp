/*
 * Gathers an export's output in 256 KiB pieces and has one background thread hash and write them
 * while the caller fills the next ones. A file's bytes go through Room and Commit (Write does
 * both) into its pending piece, full pieces into a queue that all files share, and from there to
 * Store. Close hands over the rest, waits for the queue to empty and only then takes the digest.
 * Prepare has to come before the first file and Finish last, since the checksum list needs the
 * digests that closing yields.
 */
#include "export/OutputFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "database/Location.h"

namespace merovin::footage {
namespace fs = std::filesystem;
namespace {

// Pieces handed over and not yet taken up by the write-behind thread: enough
// to ride out a moment when the other side has no processor, few enough that
// memory stays small.
constexpr std::size_t kWaiting = 8;

}  // namespace

WriteBehind::WriteBehind() {
  spare_.reserve(kWaiting);  // Loop then never allocates
  thread_ = std::thread(&WriteBehind::Loop, this);
}

WriteBehind::~WriteBehind() {
  {
    // Set under the lock, so that Loop cannot miss the flag between testing its condition and
    // going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

WriteBehind::Piece WriteBehind::Take() {
  {
    std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      Piece piece = std::move(spare_.back());
      spare_.pop_back();
      return piece;
    }
  }
  // Allocated outside the lock, and left uninitialised because only committed bytes are read from
  // a piece.
  return std::make_unique_for_overwrite<std::uint8_t[]>(kPieceSize);
}

void WriteBehind::Hand(OutputFile* file, Piece piece, std::size_t size) {
  std::unique_lock lock(mutex_);
  // With eight pieces queued and one being written, 9 x 256 KiB = 2.25 MiB are on their way to the
  // disk; the next caller waits here.
  changed_.wait(lock, [this] { return jobs_.size() < kWaiting; });
  jobs_.push_back({file, std::move(piece), size});
  lock.unlock();
  changed_.notify_all();
}

void WriteBehind::Drain() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the last job leaves jobs_ before it is stored, and Close would
  // read the digest too early. The wait covers the pieces of all files, not just the caller's.
  changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void WriteBehind::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and everything handed over is written
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Hashing and writing run unlocked, so that Take and Hand can go on meanwhile.
    lock.unlock();
    changed_.notify_all();  // room for Hand
    job.file->Store(job.piece.get(), job.size);
    lock.lock();
    busy_ = false;
    // The cap keeps spare_ within its reserved capacity; a surplus piece is freed when job goes
    // out of scope.
    if (spare_.size() < kWaiting) spare_.push_back(std::move(job.piece));
    changed_.notify_all();  // Drain may be waiting for the last job
  }
}

// Only closes the handle: bytes still in pending_ reach the disk through Close alone.
OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

// The room is never empty because Commit gives a piece away the moment it is full, and the next
// call then takes a new one.
std::span<std::uint8_t> OutputFile::Room() {
  if (!pending_) {
    pending_ = behind_.Take();
    pendingSize_ = 0;
  }
  return {pending_.get() + pendingSize_, WriteBehind::kPieceSize - pendingSize_};
}

// size must not exceed what Room returned. A false result may stem from an earlier piece, as
// writes fail later, on the other thread.
bool OutputFile::Commit(std::size_t size) {
  pendingSize_ += size;
  size_ += size;
  if (pendingSize_ == WriteBehind::kPieceSize) HandPending();
  return !Failed();
}

// Splits the data at piece borders: 600 KiB into a fresh file hands over two pieces of 256 KiB and
// leaves 88 KiB pending.
bool OutputFile::Write(const void* data, std::size_t size) {
  const auto* from = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const std::span<std::uint8_t> room = Room();
    const std::size_t n = std::min(size, room.size());
    std::memcpy(room.data(), from, n);
    Commit(n);
    from += n;
    size -= n;
  }
  return !Failed();
}

void OutputFile::HandPending() {
  if (pendingSize_ == 0) return;
  behind_.Hand(this, std::move(pending_), pendingSize_);
  pendingSize_ = 0;
}

// After a failure the remaining pieces are still hashed but no longer written, and the first errno
// is kept.
void OutputFile::Store(const std::uint8_t* data, std::size_t size) {
  hash_.Update(data, size);
  if (!Failed() && std::fwrite(data, 1, size, file_) != size) Fail(errno);
}

bool OutputFile::Close() {
  if (!file_) return !Failed();
  // The order matters: the rest is queued, then Drain waits until the other thread no longer
  // touches file_ and hash_, and only then are they used here.
  HandPending();
  behind_.Drain();
  pending_.reset();
  if (std::fclose(file_) != 0 && !Failed()) Fail(errno);
  file_ = nullptr;
  digest_ = hash_.HexDigest();
  return !Failed();
}

OutputFolder::~OutputFolder() {
  // What is still waiting refers to the open files: it is written first.
  behind_.reset();
}

ExportStatus OutputFolder::Prepare(const std::string& dir, const std::string& databaseFolder, bool force,
                                   std::string& message) {
  dir_ = dir;
  if (dir.empty()) {
    message = "no output folder given";
    return ExportStatus::OutputInvalid;
  }
  // Checked before anything is created, so a refused folder leaves no trace in the database.
  if (db::IsWithin(dir, databaseFolder)) {
    message = "the output folder " + dir + " lies inside the database; nothing is ever written there";
    return ExportStatus::OutputInvalid;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) {
      message = dir + " exists and is no folder";
      return ExportStatus::OutputInvalid;
    }
    if (!force && !fs::is_empty(dir, ec)) {
      message = "the output folder " + dir + " is not empty (--force to overwrite)";
      return ExportStatus::OutputExists;
    }
    return ExportStatus::Done;
  }
  if (!fs::create_directories(dir, ec) || ec) {
    message = "cannot create the output folder " + dir + ": " + ec.message();
    return ExportStatus::WriteFailed;
  }
  // Set only for a folder made here, so RemoveIfUnused leaves one that existed before alone.
  created_ = true;
  return ExportStatus::Done;
}

OutputFile* OutputFolder::File(const std::string& name) {
  if (auto it = open_.find(name); it != open_.end()) return it->second.get();
  if (!behind_) behind_ = std::make_unique<WriteBehind>();
  // Mode "wb" empties an existing file, which is how a forced export overwrites.
  std::FILE* file = std::fopen((fs::path(dir_) / name).string().c_str(), "wb");
  if (!file) {
    NoteFailure(name, errno);
    return nullptr;
  }
  // The bytes come in whole pieces already: no second buffer.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // open_ is sorted by name; order_ remembers the order of opening for CloseAll.
  order_.push_back(name);
  return open_.emplace(name, std::make_unique<OutputFile>(file, *behind_)).first->second.get();
}

bool OutputFolder::WriteText(const std::string& name, const std::string& text) {
  OutputFile* file = File(name);
  return file && file->Write(text.data(), text.size());
}

void OutputFolder::Adopt(const std::string& name) {
  written_.push_back({name, 0, "", true});
  // Keeps an index, not a pointer, because written_ may reallocate as it grows. The path is
  // captured by value, as name may be gone before the thread reads it.
  adopted_.emplace_back(written_.size() - 1,
                        std::async(std::launch::async, [path = dir_ + "/" + name] { return HashFile(path); }));
}

bool OutputFolder::CloseAll() {
  bool ok = true;
  for (auto& [index, hashing] : adopted_) {
    Written& file = written_[index];
    const std::optional<FileHash> hash = hashing.get();
    if (hash) {
      file.size = hash->size, file.sha256 = hash->sha256;
    } else {
      file.whole = false;
      NoteFailure(file.name, "it could not be read back to hash it");
      ok = false;
    }
  }
  adopted_.clear();
  for (const std::string& name : order_) {
    auto it = open_.find(name);
    if (it == open_.end()) continue;
    // Closed before ok is looked at, so one failure does not keep the later files from being
    // closed and listed.
    const bool whole = it->second->Close();
    if (!whole) NoteFailure(name, it->second->Error());
    ok = whole && ok;
    written_.push_back({name, it->second->Size(), it->second->Sha256Hex(), whole});
    open_.erase(it);
  }
  order_.clear();
  return ok;
}

bool OutputFolder::Finish() {
  bool ok = CloseAll();
  std::string sums;
  // Two blanks: the form sha256sum writes and `sha256sum -c` reads.
  // Only the files written whole: what SHA256SUMS lists, `sha256sum -c`
  // finds.
  for (const Written& file : written_)
    if (file.whole) sums += file.sha256 + "  " + file.name + "\n";
  // Written after CloseAll and closed right here, so the list never contains itself. The result
  // can be ignored: a file that did not open is missing from open_ below, and a failed write shows
  // in Close.
  WriteText(kSumsName, sums);
  auto it = open_.find(kSumsName);
  sumsWritten_ = it != open_.end() && it->second->Close();
  if (it != open_.end() && !sumsWritten_) NoteFailure(kSumsName, it->second->Error());
  ok = sumsWritten_ && ok;
  open_.clear();
  order_.clear();
  return ok;
}

void OutputFolder::NoteFailure(const std::string& name, int error) {
  NoteFailure(name, error ? std::strerror(error) : "the write failed");
}

void OutputFolder::NoteFailure(const std::string& name, const std::string& why) {
  // Only the first failure is kept; later ones are often just its consequences.
  if (failure_.empty()) failure_ = (fs::path(dir_) / name).string() + ": " + why;
}

void OutputFolder::RemoveIfUnused() {
  std::error_code ec;
  // If the folder cannot be read, is_empty gives false and the folder stays. Parent folders that
  // Prepare created are not removed.
  if (created_ && open_.empty() && fs::is_empty(dir_, ec)) fs::remove(dir_, ec);
}

}  // namespace merovin::footage
