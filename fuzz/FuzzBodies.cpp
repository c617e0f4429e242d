/*
 * Runs one fuzz input through the viewer's controller or through the schema checksum. Both bodies
 * first write the input to a scratch file, since the code under test opens files by path, and a
 * crash or sanitizer report is the only verdict: no result is compared.
 */
#include "FuzzBodies.h"

#include <array>

#include "FuzzFiles.h"
#include "app/Controller.h"
#include "app/HeadlessHost.h"
#include "base/FileIo.h"
#include "views/SchemaView.h"

namespace merovin::fuzz {
namespace {

void FormAllCells(const Table& table) {
  // Columns run one past the last, so that a cell text outside the table is asked for too.
  for (std::size_t row = 0; row < table.RowCount(); ++row)
    for (std::size_t column = 0; column <= table.ColumnCount(); ++column) (void)table.CellText(row, column);
}

}  // namespace

void ViewBody(const std::uint8_t* data, std::size_t size) {
  static constexpr std::array<const char*, 5> kNames = {"Database.scm", "Database.lbk", "00010002.bdx",
                                                        "00010002.bdt", "00010002.btl"};
  // An input without a first byte has nothing to pick a name with, and size - 1 would wrap.
  if (size == 0) return;
  // A first byte of 7 gives 7 % 5 = 2, the .bdx name.
  const std::string path = WriteScratchFile(kNames[data[0] % kNames.size()], data + 1, size - 1);
  HeadlessHost host;
  Controller controller(host);
  controller.SetPathBox(path);
  controller.OnRefresh();
  FormAllCells(controller.HeaderList());
  FormAllCells(controller.ContentsList());
  controller.OnContentsColumnClick(data[0] % 19);
  host.ClickRow(0, controller.ContentsList().RowCount());
  controller.OnContentsDblClk(0);
  controller.OnPrevBlock();
  controller.OnNextBlock();
  controller.OnJumpBlobData();
  controller.OnJumpSchema();
  controller.OnF5();
  FormAllCells(controller.ContentsList());
}

void ChecksumBody(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("Database.scm", data, size);
  Tovi::FileIo file;
  if (!file.Open(path)) return;
  // Zeroed, so a file shorter than the header leaves zeros behind its last byte.
  std::array<std::uint8_t, kSchemaHeaderSize> header{};
  file.Read(header.data(), header.size());
  (void)VerifySchemaChecksum(file, header.data());
}

}  // namespace merovin::fuzz
