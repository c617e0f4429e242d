#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Crypto.h"
#include "base/FileIo.h"
#include "base/Guid.h"
#ifdef _WIN32
#include "base/PathWin.h"
#endif
#include "support/TempDir.h"

namespace Tovi {
namespace {

using merovin::test::TempDir;

TEST(FileIo, OpensOnlyRegularFiles) {
  TempDir dir;
  const std::string file = dir.Write("a.scm", {1, 2, 3});
  const std::string folder = dir.MakeDir("b.scm");
  std::vector<std::pair<std::string, int>> cases = {
      {file, 1}, {folder, 0}, {dir.Join("missing.scm"), 0}, {"", 0},
  };
#ifdef _WIN32
  // Devices open on Windows, but they are no disk files.
  cases.insert(cases.end(), {{"NUL", 0}, {"\\\\.\\NUL", 0}, {"CON", 0}});
#else
  const std::string fifo = dir.Join("c.bdt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.insert(cases.end(), {{fifo, 0}, {"/dev/zero", 0}});
#endif
  for (const auto& [path, opens] : cases) {
    FileIo io;
    EXPECT_EQ(io.Open(path, kGenericRead, kShareAll, kOpenExisting) != 0, opens != 0) << path;
    EXPECT_EQ(FileSys::IsExistFile(path), opens) << path;
  }
}

#ifdef _WIN32
// Windows: a path of 3,000 characters, far past MAX_PATH (Wine keeps below
// its host's 4,096 bytes), opens written with "\\" and with "/". The folders
// are made with the "\\?\" form, which takes only "\\".
TEST(FileIo, LongPathsOnWindows) {
  TempDir dir;
  std::string path = dir.Path();
  while (path.size() < 3000) {
    path += "\\" + std::string(200, 'd');
    ASSERT_TRUE(::CreateDirectoryW(Tovi::WidePath(path).c_str(), nullptr)) << path.size();
  }
  path += "\\Database.scm";
  HANDLE h = ::CreateFileW(Tovi::WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(h, "abc", 3, &written, nullptr);
  ::CloseHandle(h);
  std::string slashes = path;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  for (const std::string& p : {path, slashes}) {
    FileIo io;
    ASSERT_TRUE(io.Open(p)) << p.size();
    char buf[4] = {};
    EXPECT_EQ(io.Read(buf, 4), 3u);
    EXPECT_EQ(std::string(buf), "abc");
    EXPECT_EQ(FileSys::IsExistFile(p), 1);
  }
  // The folders go before TempDir cleans up, which takes no long paths.
  ::DeleteFileW(Tovi::WidePath(path).c_str());
  while (path.size() > dir.Path().size()) {
    path.resize(path.rfind('\\'));
    ::RemoveDirectoryW(Tovi::WidePath(path).c_str());
  }
}
#endif

TEST(FileIo, ReadsSeeksAndTells) {
  TempDir dir;
  std::vector<std::uint8_t> bytes(300000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  FileIo io;
  ASSERT_TRUE(io.Open(dir.Write("f", bytes)));
  EXPECT_EQ(io.Size(), bytes.size());
  std::uint8_t buf[10];
  ASSERT_TRUE(io.SeekFromBegin(299995));
  EXPECT_EQ(io.Read(buf, 10), 5u);  // fewer only at the end
  EXPECT_EQ(buf[0], bytes[299995]);
  EXPECT_EQ(io.Tell(), 300000u);
  EXPECT_FALSE(io.SeekFromBegin(-1));  // a negative position fails and leaves the position
  EXPECT_EQ(io.Tell(), 300000u);
  EXPECT_FALSE(io.Seek(-300001, 1));
  ASSERT_TRUE(io.Seek(-300000, 1));
  EXPECT_EQ(io.Tell(), 0u);
  // Reads crossing the internal window, and a large direct read.
  std::vector<std::uint8_t> all(bytes.size());
  EXPECT_EQ(io.Read(all.data(), 3), 3u);
  EXPECT_EQ(io.Read(all.data() + 3, all.size() - 3), all.size() - 3);
  EXPECT_EQ(all, bytes);
  ASSERT_TRUE(io.SeekFromBegin(int64_t{1} << 40));  // past the end: reads give nothing
  EXPECT_EQ(io.Read(buf, 10), 0u);
}

// The window shrinks for a walk that reads a small header and jumps far
// ahead, and grows again for reading in order: whatever its size, every
// read gives the file's bytes.
TEST(FileIo, EveryReadPatternGivesTheFilesBytes) {
  TempDir dir;
  std::vector<std::uint8_t> bytes(3000000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 11));
  const std::string path = dir.Write("f", bytes);
  struct Pattern {
    const char* name;
    std::size_t read, skip;  // each step reads so many bytes, then seeks so many further
  };
  const Pattern patterns[] = {
      {"headers of large payloads", 119, 340000}, {"headers of small payloads", 119, 1300},
      {"headers, then the payloads read", 119, 0}, {"a large read, then a small one", 70000, 9},
      {"in order, small reads", 4000, 0},          {"one byte in every 5000", 1, 4999},
  };
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(p.name);
    FileIo io;
    ASSERT_TRUE(io.Open(path));
    std::vector<std::uint8_t> got(p.read);
    for (std::uint64_t at = 0; at < bytes.size(); at += p.read + p.skip) {
      ASSERT_TRUE(io.SeekFromBegin(static_cast<std::int64_t>(at)));
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(p.read, bytes.size() - at));
      ASSERT_EQ(io.Read(got.data(), p.read), want) << at;
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(want),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at)))
          << at;
    }
  }
}

TEST(Guid, TextIsBracedUpperCaseAndOrderFollowsIt) {
  Guid a, b;
  ASSERT_TRUE(Guid::Parse("{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}", a));
  EXPECT_EQ(a.ToString(1), "{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}");
  std::uint8_t raw[16];
  a.ToBytes(raw);
  EXPECT_EQ(raw[0], 0x62);  // Data1 little-endian
  EXPECT_EQ(raw[8], 0x87);  // Data4 in order
  EXPECT_EQ(Guid::FromBytes(raw), a);
  ASSERT_TRUE(Guid::Parse("91D3E79C-BBF1-478F-BB4C-82AEB4C047B9", b));
  EXPECT_GT(a.Compare(b), 0);
  EXPECT_LT(b.Compare(a), 0);
  EXPECT_EQ(a.Compare(a), 0);
  EXPECT_FALSE(Guid::Parse("not a guid", b));
}

TEST(Crypto, Type1IsCrc32MostSignificantByteFirst) {
  std::unique_ptr<Crypto, void (*)(Crypto*)> engine(CreateCrypto(1), DestroyCrypto);
  ASSERT_TRUE(engine);
  engine->Update("12345", 5);
  auto crc = engine->Update("6789", 4);  // the checksum of everything fed so far
  EXPECT_EQ(crc, (std::vector<std::uint8_t>{0xCB, 0xF4, 0x39, 0x26}));
  EXPECT_EQ(engine->Update(nullptr, 0), crc);
  EXPECT_EQ(CreateCrypto(2), nullptr);
}

}  // namespace
}  // namespace Tovi
