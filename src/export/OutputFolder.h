#pragma once
// The folder an export writes into: never inside the database, never over
// existing files unless forced. Every file written is hashed as it is
// written, so that SHA256SUMS costs no second read: the bytes are gathered in
// large pieces, and a thread of the folder's own hashes and writes them behind
// the export's walk, so that hashing the output overlaps reading the source.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "export/Export.h"
#include "export/Sha256.h"

namespace merovin::footage {

class OutputFile;

// The thread that hashes and writes the folder's pieces, in the order they
// were handed over. At most a few pieces wait at once: handing over blocks
// until the thread has caught up, so memory stays bounded however fast the
// source is read.
class WriteBehind {
 public:
  using Piece = std::unique_ptr<std::uint8_t[]>;
  // Small enough to stay in the processor's second-level cache between the
  // read that fills a piece and the hash and the write that take it: with
  // pieces of 1 MiB the write's copy into the page cache took ten times as
  // long.
  static constexpr std::size_t kPieceSize = std::size_t{256} << 10;

  WriteBehind();
  // Hashes and writes what is still waiting, then ends the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // A piece to fill, of kPieceSize bytes: a used one when there is one.
  Piece Take();
  // The first size bytes of piece belong at the end of file.
  void Hand(OutputFile* file, Piece piece, std::size_t size);
  // Returns once every piece handed over has been hashed and written.
  void Drain();

 private:
  struct Job {
    OutputFile* file;
    Piece piece;
    std::size_t size;
  };
  void Loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;   // handed over, not yet taken up by the thread
  bool busy_ = false;      // the thread works on a job taken from jobs_
  bool stopping_ = false;
  std::vector<Piece> spare_;  // pieces done with, for Take
  std::thread thread_;        // last: starts once the rest is set up
};

class OutputFile {
 public:
  OutputFile(std::FILE* file, WriteBehind& behind) : file_(file), behind_(behind) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Write(const void* data, std::size_t size);
  // Room at the end of the file to read into directly, never empty; Commit
  // then takes the first size bytes of it. Saves copying large payloads.
  std::span<std::uint8_t> Room();
  bool Commit(std::size_t size);
  // Closes the file; false when a write or the close failed.
  bool Close();
  std::uint64_t Size() const { return size_; }
  // The errno of the first write or close that failed, 0 while none did.
  int Error() const { return error_.load(std::memory_order_relaxed); }
  const std::string& Sha256Hex() const { return digest_; }

 private:
  friend class WriteBehind;
  // On the write-behind thread: one piece hashed and written.
  void Store(const std::uint8_t* data, std::size_t size);
  void HandPending();
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }
  void Fail(int error) {
    error_.store(error, std::memory_order_relaxed);
    failed_.store(true, std::memory_order_release);
  }

  std::FILE* file_;
  WriteBehind& behind_;
  WriteBehind::Piece pending_;  // the bytes not yet handed over
  std::size_t pendingSize_ = 0;
  Sha256 hash_;  // fed on the write-behind thread until Close drains it
  std::uint64_t size_ = 0;
  std::atomic<bool> failed_ = false;  // set on the write-behind thread
  std::atomic<int> error_ = 0;         // the errno that came with the failure
  std::string digest_;  // set by Close
};

class OutputFolder {
 public:
  OutputFolder() = default;
  // Waits for the write-behind thread before the files it writes go.
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Checks the folder against the database folder and creates it. Returns
  // Done, or the status that forbids the export with its message.
  ExportStatus Prepare(const std::string& dir, const std::string& databaseFolder, bool force, std::string& message);

  // A file of the folder, opened on first use and kept open; nullptr when it
  // cannot be created.
  OutputFile* File(const std::string& name);
  bool WriteText(const std::string& name, const std::string& text);
  // A file of the folder that another writer wrote and closed: it joins
  // Files() (and so SHA256SUMS), hashed as it lies on a thread of its own
  // while the export goes on. CloseAll waits for the hash; a file that
  // cannot be read is a failure there.
  void Adopt(const std::string& name);
  // Closes every file and writes SHA256SUMS over them; false when any
  // failed.
  bool Finish();

  struct Written {
    std::string name;
    std::uint64_t size = 0;
    std::string sha256;
    bool whole = true;  // every byte was written and the file closed well
  };
  // The files closed so far, in the order they were opened.
  const std::vector<Written>& Files() const { return written_; }
  // Closes all open files (their entries join Files()); false when any failed.
  bool CloseAll();
  const std::string& Dir() const { return dir_; }
  // The first file that could not be created, written or closed, with the
  // system's reason: "OUT/manifest.csv: No space left on device"; empty
  // while none failed.
  const std::string& Failure() const { return failure_; }
  // Finish wrote SHA256SUMS whole.
  bool SumsWritten() const { return sumsWritten_; }
  // An empty folder the export created itself is taken away again.
  void RemoveIfUnused();

 private:
  std::string dir_;
  bool created_ = false;
  std::vector<std::string> order_;
  std::map<std::string, std::unique_ptr<OutputFile>> open_;
  std::vector<Written> written_;
  // Adopted files being hashed: their places in written_, and their hashes.
  std::vector<std::pair<std::size_t, std::future<std::optional<FileHash>>>> adopted_;
  std::unique_ptr<WriteBehind> behind_;  // started with the first file
  std::string failure_;
  bool sumsWritten_ = false;
  void NoteFailure(const std::string& name, int error);
  void NoteFailure(const std::string& name, const std::string& why);
};

}  // namespace merovin::footage
