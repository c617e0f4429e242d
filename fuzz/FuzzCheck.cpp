// The body of the whole-database check's fuzz target.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzBodies.h"
#include "FuzzFiles.h"
#include "FuzzTree.h"
#include "cli/Cli.h"

namespace merovin::fuzz {

void CheckBody(const std::uint8_t* data, std::size_t size) {
  const FuzzTree& tree = Tree();
  // With the four head bytes present, size - at below cannot wrap.
  if (size < 4) return;
  const std::size_t replaced = data[0] % (tree.files.size() + 1);  // the last choice replaces nothing
  const char* formats[] = {"text", "csv", "json"};
  const std::string format = formats[data[1] % 3];
  // Low byte first: 0x10 0x01 ask for 272 bytes, cut to what the input still holds.
  std::size_t length = static_cast<std::size_t>(data[2] | data[3] << 8);
  std::size_t at = 4;
  length = std::min(length, size - at);
  if (replaced < tree.files.size()) WriteScratchFile("tree/" + tree.files[replaced], data + at, length);
  std::ostringstream out, err;
  RunCli({"check", tree.root, "--format", format}, out, err);
  // The tree is shared by all inputs of the process, so the next one must find it as written.
  if (replaced < tree.files.size()) RestoreFile(replaced);
}

}  // namespace merovin::fuzz
