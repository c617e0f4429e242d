#pragma once
// What every part of the check shares: the database, the sink that takes
// the findings (with the severity from the table of checks) and the running
// summary.
#include <string>
#include <vector>

#include "check/Checker.h"

namespace merovin::check {

class Reporter {
 public:
  Reporter(const db::Database& database, const CheckControl& control) : database_(database), control_(control) {}

  const db::Database& Database() const { return database_; }
  const CheckControl& Control() const { return control_; }
  std::string Relative(const std::string& path) const { return database_.Relative(path); }
  CheckSummary& Summary() { return summary_; }
  // A recorder time as the findings' messages write it.
  std::string Time(std::int64_t time) const { return control_.clock.Text(time); }
  // The block is being written: the schema says the database is written to
  // (bNowWriting 1) and the block's record is open for writing (uFlags bit 0).
  // Its tail may run ahead of its headers, and its headers ahead of the
  // schema, without fault.
  bool BeingWritten(const db::SchemaEntry& e) const {
    return database_.Schema().header[records::SchemaHeader::NowWriting.offset] == 1 && (e.flags & 1) != 0;
  }
  bool Cancelled() const { return control_.cancel && control_.cancel->load(std::memory_order_relaxed); }

  // A finding of the check id (one of the table); path is a whole path.
  void Report(std::string_view id, const std::string& path, std::optional<std::uint64_t> offset,
              std::optional<std::uint32_t> blockId, std::string message);
  // A file opened for reading: counts it and its size.
  void Read(std::uint64_t size) {
    ++summary_.files;
    summary_.bytes += size;
  }
  void Progress(std::uint64_t done, std::uint64_t total) const {
    if (control_.progress) control_.progress({done, total, summary_.bytes});
  }

 private:
  const db::Database& database_;
  const CheckControl& control_;
  CheckSummary summary_;
};

// Adds a part's counts to the total (not cancelled: the caller decides).
void AddUp(CheckSummary& total, const CheckSummary& part);

// What the block check keeps of each block for the chain and
// last-write-block checks: the links of one header (the data file's, else
// the index's, else the timeline's) and the three files' sizes.
struct BlockLink {
  std::uint32_t id = records::kNoBlockId;
  records::StreamKey stream;
  std::uint32_t prev = records::kNoBlockId, next = records::kNoBlockId;
  bool linked = false;  // a whole header was read
  kinds::FileKind from = kinds::FileKind::BlobData;
  std::optional<std::uint64_t> sizes[3];  // by db::BlockFileSlot; none when the file did not open
};

// A block id as the files' names write it ("00010002"), or "none".
std::string BlockText(std::uint32_t id);

// The parts of the check, in the order CheckDatabase runs them.
void CheckSchemaFile(Reporter& reporter);
// Each schema record's files, the data walk and the index and timeline
// entries; one link per block id, in schema order.
std::vector<BlockLink> CheckBlocks(Reporter& reporter);
void CheckChains(Reporter& reporter, const std::vector<BlockLink>& links);
void CheckLastWriteFile(Reporter& reporter, const std::vector<BlockLink>& links);
// Block files in the Data folder that no schema record names.
void CheckUnreferencedFiles(Reporter& reporter);

}  // namespace merovin::check
