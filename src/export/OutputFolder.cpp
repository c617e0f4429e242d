#include "export/OutputFolder.h"

#include <filesystem>
#include <system_error>

#include "database/Location.h"

namespace merovin::footage {
namespace fs = std::filesystem;
namespace {

// Writes go through a large stdio buffer: few system calls per payload.
constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

}  // namespace

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (size == 0) return !failed_;
  hash_.Update(data, size);
  size_ += size;
  if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
  return !failed_;
}

bool OutputFile::Close() {
  if (!file_) return !failed_;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  digest_ = hash_.HexDigest();
  return !failed_;
}

ExportStatus OutputFolder::Prepare(const std::string& dir, const std::string& databaseFolder, bool force,
                                   std::string& message) {
  dir_ = dir;
  if (dir.empty()) {
    message = "no output folder given";
    return ExportStatus::OutputInvalid;
  }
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
  created_ = true;
  return ExportStatus::Done;
}

OutputFile* OutputFolder::File(const std::string& name) {
  if (auto it = open_.find(name); it != open_.end()) return it->second.get();
  std::FILE* file = std::fopen((fs::path(dir_) / name).string().c_str(), "wb");
  if (!file) return nullptr;
  std::setvbuf(file, nullptr, _IOFBF, kWriteBuffer);
  order_.push_back(name);
  return open_.emplace(name, std::make_unique<OutputFile>(file)).first->second.get();
}

bool OutputFolder::WriteText(const std::string& name, const std::string& text) {
  OutputFile* file = File(name);
  return file && file->Write(text.data(), text.size());
}

bool OutputFolder::CloseAll() {
  bool ok = true;
  for (const std::string& name : order_) {
    auto it = open_.find(name);
    if (it == open_.end()) continue;
    ok = it->second->Close() && ok;
    written_.push_back({name, it->second->Size(), it->second->Sha256Hex()});
    open_.erase(it);
  }
  order_.clear();
  return ok;
}

bool OutputFolder::Finish() {
  bool ok = CloseAll();
  std::string sums;
  // Two blanks: the form sha256sum writes and `sha256sum -c` reads.
  for (const Written& file : written_) sums += file.sha256 + "  " + file.name + "\n";
  ok = WriteText(kSumsName, sums) && ok;
  auto it = open_.find(kSumsName);
  ok = it != open_.end() && it->second->Close() && ok;
  open_.clear();
  order_.clear();
  return ok;
}

void OutputFolder::RemoveIfUnused() {
  std::error_code ec;
  if (created_ && open_.empty() && fs::is_empty(dir_, ec)) fs::remove(dir_, ec);
}

}  // namespace merovin::footage
