// Database.chunks: the chunks the footage export takes, in its order (its
// streams, each stream's blocks by their chains, each data file by its
// chunk walk with the damage model's resynchronisation), one at a time. Each
// payload is read into a buffer of its own, lent to Python as a memoryview.
#include <pybind11/stl.h>

#include <memory>
#include <mutex>

#include "Bindings.h"
#include "Bytes.h"
#include "Errors.h"
#include "base/FileIo.h"
#include "database/ChunkFit.h"
#include "database/Database.h"
#include "export/ChunkFields.h"
#include "export/Selection.h"
#include "records/ValueForms.h"

namespace merovin::python {
namespace {

using TreeHolder = std::shared_ptr<const db::Tree>;

// A payload's bytes; a buffer that no memoryview holds any more is read into
// again.
struct Payload {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t capacity = 0;
};

// Stops the walk at the first whole node the export would take.
class NextChunk : public ChunkVisitor {
 public:
  NextChunk(std::optional<std::int64_t> from, std::optional<std::int64_t> to, std::uint64_t fileSize,
            std::int32_t lastNode)
      : from_(from), to_(to), fileSize_(fileSize), lastNode_(lastNode) {}

  bool OnNode(const WalkedNode& node) override {
    if (node.state != NodeState::Whole) return true;
    const footage::ChunkFields fields = footage::ReadChunkFields(node);
    if (!footage::TimeChosen(from_, to_, fields.time)) return true;
    // The export skips a chunk whose sizes or counts do not fit.
    if (const std::optional<db::ChunkMisfit> misfit = db::FitChunk(node, fileSize_, lastNode_);
        misfit && !misfit->PayloadsUsable())
      return true;
    found = fields;
    start = node.start;
    return false;
  }

  std::optional<footage::ChunkFields> found;
  std::uint64_t start = 0;

 private:
  std::optional<std::int64_t> from_, to_;
  std::uint64_t fileSize_;
  std::int32_t lastNode_;
};

class ChunkIterator {
 public:
  ChunkIterator(TreeHolder tree, const std::string& stream, std::optional<std::int64_t> from,
                std::optional<std::int64_t> to)
      : tree_(std::move(tree)), from_(from), to_(to) {
    for (const db::Database& database : tree_->types) {
      if (!database.Schema().Usable()) continue;
      for (footage::StreamJob& job : footage::SelectStreams(database, stream, std::nullopt))
        for (std::uint32_t block : job.blocks)
          blocks_.push_back({&database, FormatStreamId(job.key.guid, job.key.index), block});
    }
  }

  // The next chunk as a tuple, or None after the last.
  py::object Next() {
    if (!payload_ || payload_.use_count() > 1) payload_ = std::make_shared<Payload>();
    std::shared_ptr<Payload> into = payload_;
    std::optional<Taken> taken;
    {
      py::gil_scoped_release unlocked;
      const std::lock_guard<std::mutex> lock(mutex_);
      taken = Take(*into);
    }
    if (!taken) return py::none();
    const Block& b = blocks_[taken->block];
    const footage::ChunkFields& f = taken->fields;
    auto text = [](const std::string& s) { return s.empty() ? py::object(py::none()) : py::object(py::str(s)); };
    return py::make_tuple(b.stream, b.database->Where().type, taken->blockText, taken->file, taken->start, f.time,
                          f.videoSize, f.audioSize, f.metaSize, f.streamCount, text(f.codec), text(f.frameKind),
                          Lend(into, {into->data.get(), static_cast<std::size_t>(f.PayloadBytes())}));
  }

 private:
  struct Block {
    const db::Database* database;
    std::string stream;
    std::uint32_t id;
  };
  struct Taken {
    std::size_t block;
    std::string blockText, file;
    std::uint64_t start;
    footage::ChunkFields fields;
  };

  // Without the GIL: walks on to the next chunk taken and reads its payload.
  std::optional<Taken> Take(Payload& into) {
    for (; next_ < blocks_.size(); ++next_) {
      if (!file_.IsOpen() && !OpenBlock()) continue;
      NextChunk visitor(from_, to_, fileSize_, header_.LastNodeOffset());
      const WalkResult walk = resume_
                                  ? ResumeWalkChunks(file_, header_, *resume_, visitor, /*sizesMustFit=*/true, fileSize_)
                                  : WalkChunks(file_, header_, visitor, /*sizesMustFit=*/true);
      if (walk.end != WalkEnd::Stopped || !visitor.found) {
        file_.Close();
        continue;
      }
      const footage::ChunkFields& f = *visitor.found;
      resume_ = f.payloadEnd;
      // The walk tested that the payloads end within the file.
      const auto bytes = static_cast<std::size_t>(f.PayloadBytes());
      if (into.capacity < bytes) {
        into.data = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        into.capacity = bytes;
      }
      file_.SeekFromBegin(static_cast<std::int64_t>(f.payloadStart));
      // A file cut while it is read gives no chunk of the bytes missing.
      if (file_.Read(into.data.get(), bytes) != bytes) continue;
      return Taken{next_, blockText_, fileText_, visitor.start, f};
    }
    return std::nullopt;
  }

  // Opens the data file of blocks_[next_]; false when it gives no chunks.
  bool OpenBlock() {
    const Block& b = blocks_[next_];
    resume_.reset();
    const std::string path = b.database->BlockFilePath(b.id, kinds::FileKind::BlobData);
    if (!file_.Open(path)) return false;
    blockText_ = FormatBlockId(b.id);
    fileText_ = b.database->Relative(path);
    fileSize_ = file_.Size();
    header_ = ReadBlockHeader(file_);
    if (fileSize_ >= kBlockHeaderSize) return true;
    file_.Close();
    return false;
  }

  TreeHolder tree_;  // what blocks_ points into
  std::optional<std::int64_t> from_, to_;
  std::vector<Block> blocks_;
  std::mutex mutex_;  // the walk's state below, when two threads share the iterator
  std::size_t next_ = 0;
  Tovi::FileIo file_;
  std::uint64_t fileSize_ = 0;
  BlockHeader header_;
  std::optional<std::uint64_t> resume_;  // where the walk of file_ goes on
  std::string blockText_, fileText_;     // of the open block
  std::shared_ptr<Payload> payload_;
};

}  // namespace

void BindChunks(py::module_& m) {
  py::class_<ChunkIterator>(m, "_ChunkIterator", "The chunks of Database.chunks(), as tuples.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", [](ChunkIterator& it) {
        py::object chunk = it.Next();
        if (chunk.is_none()) throw py::stop_iteration();
        return chunk;
      });
  m.def(
      "_chunks",
      [](std::shared_ptr<db::Tree> tree, const std::string& stream, std::optional<std::int64_t> from,
         std::optional<std::int64_t> to) {
        if (!stream.empty() && !footage::ParseStreamPattern(stream))
          RaiseValueError("stream: not a stream GUID or \"{GUID}, N\": '" + stream + "'");
        if (from && to && *to < *from) RaiseValueError("end lies before start");
        // The chains are followed by the data files' headers: read without the GIL.
        py::gil_scoped_release unlocked;
        return std::make_unique<ChunkIterator>(std::move(tree), stream, from, to);
      },
      py::arg("tree"), py::arg("stream"), py::arg("start"), py::arg("end"));
}

}  // namespace merovin::python
