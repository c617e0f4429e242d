#pragma once
// The blob data file (.bdt): the block header, then chunks laid end to end.
// Each chunk is a 77-byte ChunkNode followed by its video payload (opening
// with one 42-byte VideoStreamInfo per video stream), its audio payload and
// its meta payload.
#include <cstdint>
#include <string>

#include "records/Layouts.h"
#include "views/ChunkWalk.h"
#include "views/ResyncScan.h"
#include "views/ViewTarget.h"

namespace merovin {

constexpr std::uint32_t kVideoStreamInfoSize = records::VideoStreamInfo::kSize;

// A node row stores the node, then its first stream info (flag
// kRowHasExtra when it has one): kChunkRowSize bytes.
const ContentsLayout& BlobDataLayout();

// Shows the chunk nodes; a damaged node gets a broken row and the walk
// resumes at the next place holding a node size field. "Broken!!!" follows
// the walk when a broken row was added.
void ShowBlobData(const std::string& path, ViewTarget& out);

}  // namespace merovin
