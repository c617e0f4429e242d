// The export's output folder: the bytes of many files, written in pieces of
// every size and hashed and written behind the caller, come out in order,
// with the sizes and hashes SHA256SUMS lists.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "export/Export.h"
#include "export/OutputFolder.h"
#include "export/Sha256.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using footage::OutputFile;
using footage::OutputFolder;
using footage::WriteBehind;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that differ from piece to piece and file to file, so that a piece
// out of order or written twice shows.
std::string Bytes(std::size_t size, std::size_t seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 4093) & 0xff);
  return bytes;
}

TEST(OutputFolder, PiecesOfEverySizeComeOutInOrderWithTheirHashes) {
  constexpr std::size_t kPiece = WriteBehind::kPieceSize;
  struct Step {
    int file;            // 0..2
    std::size_t size;
    bool direct;         // through Room and Commit rather than Write
  };
  // Far more bytes than may wait for the write-behind thread, in steps that
  // end just before, at and after the pieces' ends, interleaved over the files.
  const std::vector<Step> steps = {
      {0, 0, false},          {0, 1, false},          {1, kPiece - 1, false}, {1, 1, false},
      {2, kPiece, false},     {0, kPiece + 1, true},  {1, 3 * kPiece + 5, false}, {2, 77, true},
      {0, 5 * kPiece, true},  {2, 9 * kPiece - 3, false}, {1, 2, true},       {0, 340 * 1024, true},
      {2, 0, true},           {1, 11 * kPiece + 17, true},
  };
  TempDir dir;
  OutputFolder out;
  std::string message;
  ASSERT_EQ(out.Prepare(dir.Join("out"), dir.Join("db"), false, message), footage::ExportStatus::Done) << message;
  const std::vector<std::string> names = {"a.h264", "a.audio.bin", "b.h264"};
  std::vector<std::string> expected(names.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    const std::string bytes = Bytes(step.size, i);
    OutputFile* file = out.File(names[step.file]);
    ASSERT_NE(file, nullptr);
    if (step.direct) {
      for (std::size_t done = 0; done < bytes.size();) {
        const std::span<std::uint8_t> room = file->Room();
        ASSERT_FALSE(room.empty());
        const std::size_t n = std::min(room.size(), bytes.size() - done);
        std::memcpy(room.data(), bytes.data() + done, n);
        ASSERT_TRUE(file->Commit(n));
        done += n;
      }
    } else {
      ASSERT_TRUE(file->Write(bytes.data(), bytes.size()));
    }
    expected[step.file] += bytes;
  }
  ASSERT_TRUE(out.Finish());

  std::string sums;
  ASSERT_EQ(out.Files().size(), names.size());
  for (std::size_t f = 0; f < names.size(); ++f) {
    const OutputFolder::Written& written = out.Files()[f];
    EXPECT_EQ(written.name, names[f]);
    EXPECT_EQ(written.size, expected[f].size()) << names[f];
    EXPECT_EQ(written.sha256, footage::Sha256Hex(expected[f].data(), expected[f].size())) << names[f];
    EXPECT_TRUE(ReadText(dir.Join("out/" + names[f])) == expected[f]) << names[f];
    sums += written.sha256 + "  " + names[f] + "\n";
  }
  EXPECT_EQ(ReadText(dir.Join(std::string("out/") + footage::kSumsName)), sums);
}

// Files another writer wrote (the containers) are hashed as they lie, behind
// the caller, and keep their places in SHA256SUMS; one that cannot be read
// back is named with the reason and listed nowhere as written.
TEST(OutputFolder, AdoptedFilesAreHashedAsTheyLieOrNamedWhenUnreadable) {
  TempDir dir;
  OutputFolder out;
  std::string message;
  ASSERT_EQ(out.Prepare(dir.Join("out"), dir.Join("db"), false, message), footage::ExportStatus::Done) << message;
  const std::string container = Bytes(3 * WriteBehind::kPieceSize + 11, 1), raw = Bytes(5000, 2);
  std::ofstream(dir.Join("out/a.mkv"), std::ios::binary) << container;
  out.Adopt("a.mkv");
  out.Adopt("gone.mkv");  // never written
  ASSERT_TRUE(out.File("a.h264")->Write(raw.data(), raw.size()));
  EXPECT_FALSE(out.Finish());

  ASSERT_EQ(out.Files().size(), 3u);
  const OutputFolder::Written& adopted = out.Files()[0];
  EXPECT_EQ(adopted.name, "a.mkv");
  EXPECT_TRUE(adopted.whole);
  EXPECT_EQ(adopted.size, container.size());
  EXPECT_EQ(adopted.sha256, footage::Sha256Hex(container.data(), container.size()));
  EXPECT_EQ(out.Files()[1].name, "gone.mkv");
  EXPECT_FALSE(out.Files()[1].whole);
  EXPECT_EQ(out.Failure(), dir.Join("out/gone.mkv") + ": it could not be read back to hash it");
  EXPECT_EQ(ReadText(dir.Join(std::string("out/") + footage::kSumsName)),
            adopted.sha256 + "  a.mkv\n" + footage::Sha256Hex(raw.data(), raw.size()) + "  a.h264\n");
}

}  // namespace
}  // namespace merovin::test
