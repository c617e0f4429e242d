#pragma once
// The folder an export writes into: never inside the database, never over
// existing files unless forced. Every file written is hashed as it is
// written, so that SHA256SUMS costs no second read.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/Export.h"
#include "export/Sha256.h"

namespace merovin::footage {

class OutputFile {
 public:
  explicit OutputFile(std::FILE* file) : file_(file) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Write(const void* data, std::size_t size);
  // Closes the file; false when a write or the close failed.
  bool Close();
  std::uint64_t Size() const { return size_; }
  const std::string& Sha256Hex() const { return digest_; }

 private:
  std::FILE* file_;
  Sha256 hash_;
  std::uint64_t size_ = 0;
  bool failed_ = false;
  std::string digest_;  // set by Close
};

class OutputFolder {
 public:
  // Checks the folder against the database folder and creates it. Returns
  // Done, or the status that forbids the export with its message.
  ExportStatus Prepare(const std::string& dir, const std::string& databaseFolder, bool force, std::string& message);

  // A file of the folder, opened on first use and kept open; nullptr when it
  // cannot be created.
  OutputFile* File(const std::string& name);
  bool WriteText(const std::string& name, const std::string& text);
  // Closes every file and writes SHA256SUMS over them; false when any
  // failed.
  bool Finish();

  struct Written {
    std::string name;
    std::uint64_t size = 0;
    std::string sha256;
  };
  // The files closed so far, in the order they were opened.
  const std::vector<Written>& Files() const { return written_; }
  // Closes all open files (their entries join Files()); false when any failed.
  bool CloseAll();
  const std::string& Dir() const { return dir_; }
  // An empty folder the export created itself is taken away again.
  void RemoveIfUnused();

 private:
  std::string dir_;
  bool created_ = false;
  std::vector<std::string> order_;
  std::map<std::string, std::unique_ptr<OutputFile>> open_;
  std::vector<Written> written_;
};

}  // namespace merovin::footage
