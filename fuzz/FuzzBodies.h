#pragma once
// The bodies of the fuzz targets. The libFuzzer entry points call them, and
// the regression test replays the inputs kept in tests/fuzz-regressions
// through them in every normal build.
#include <cstddef>
#include <cstdint>

namespace merovin::fuzz {

// The first byte picks one of the five database extensions; the rest is the
// file. Shows it, forms every cell text and runs every command once.
void ViewBody(const std::uint8_t* data, std::size_t size);
// The bytes as a schema file: the checksum verification against its header.
void ChecksumBody(const std::uint8_t* data, std::size_t size);

// A small database is written once and made the working folder. The input
// is a file of that tree to replace (picked by the first byte, its new bytes
// behind a 2-byte length) and then merovin-cli `--then` commands, one per
// two bytes, run on it from a path that the next byte picks.
void CliBody(const std::uint8_t* data, std::size_t size);
// The input is a path text (relative paths meet the small database): the
// drop decision, ShowFile and every navigation command from it.
void PathsBody(const std::uint8_t* data, std::size_t size);
// The first byte picks a blob data file of the small database, the rest
// replaces it; then the whole database is exported.
void ExportBody(const std::uint8_t* data, std::size_t size);

// In the same small database: a file of the tree to replace (picked by the
// first byte), the output format (the second), its new bytes behind a
// 2-byte length; then the whole-database check of the tree.
void CheckBody(const std::uint8_t* data, std::size_t size);

// In the same small database: a file of the tree to replace (first byte),
// the output format (second), a picture's scale (start, span and width:
// 8, 8 and 2 bytes), the new bytes behind a 2-byte length; then
// `merovin-cli timeline --events` and the picture's runs, hits and ticks.
void TimelineBody(const std::uint8_t* data, std::size_t size);

// The bytes as a disk image file (a partition table and a small filesystem
// holding a database): `merovin-cli images` on it, then `check` on the
// databases it lists and on the first volumes' Recorder folders.
void ImageBody(const std::uint8_t* data, std::size_t size);

// The bytes as a raw source: the carver scans them; every chunk it gives lies
// within them, in source order, none overlapping another.
void RecoverBody(const std::uint8_t* data, std::size_t size);

}  // namespace merovin::fuzz
