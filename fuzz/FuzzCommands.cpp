// The bodies of the command-line and path fuzz targets.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzBodies.h"
#include "FuzzFiles.h"
#include "FuzzTree.h"
#include "app/Controller.h"
#include "app/HeadlessHost.h"
#include "cli/Cli.h"
#include "nav/PathRules.h"

namespace merovin::fuzz {
namespace {

// Indexed by kind % 13 for 0 to 8; Command forms 9 to 12 itself because those carry an argument. A
// button added here needs the modulus and the case numbers moved with it.
constexpr const char* kButtons[] = {"refresh",        "f5",
                                    "prev-block",     "next-block",
                                    "jump-schema",    "jump-last-write-block",
                                    "jump-blob-index", "jump-blob-data",
                                    "jump-blob-timeline"};

// A --then command from two bytes.
std::string Command(std::uint8_t kind, std::uint8_t arg, const FuzzTree& tree) {
  // The range is -2 to 21.
  const int number = static_cast<int>(arg % 24) - 2;  // a few rows, -2 and -1 included
  switch (kind % 13) {
    case 9: return "select=" + std::to_string(number);
    case 10: return "sort=" + std::to_string(arg % 19);
    // Raises -2 to -1, so argument bytes 0 and 1 give the same command.
    case 11: return "dblclick=" + std::to_string(number < -1 ? -1 : number);
    case 12: {
      // One index covers the files and then the folders: with 10 files, a pick of 12 is folder 2.
      const std::size_t all = tree.files.size() + tree.folders.size();
      const std::size_t pick = arg % all;
      return "drop=" + (pick < tree.files.size() ? tree.files[pick] : tree.folders[pick - tree.files.size()]);
    }
    default: return kButtons[kind % 13];
  }
}

}  // namespace

void CliBody(const std::uint8_t* data, std::size_t size) {
  const FuzzTree& tree = Tree();
  // Three head bytes and at least one more, so size - at cannot wrap.
  if (size < 4) return;
  const std::size_t replaced = data[0] % (tree.files.size() + 1);  // the last choice replaces nothing
  // Low byte first, then cut to the bytes left, so an overlong length takes the whole rest and
  // leaves no start byte or commands.
  std::size_t length = static_cast<std::size_t>(data[1] | data[2] << 8);
  std::size_t at = 3;
  length = std::min(length, size - at);
  if (replaced < tree.files.size()) WriteScratchFile("tree/" + tree.files[replaced], data + at, length);
  at += length;
  std::vector<std::string> args = {"show", "--format", "json"};
  // Without a byte left to pick it, the first file in sorted order is the start.
  const std::string start = at < size ? tree.files[data[at++] % tree.files.size()] : tree.files.front();
  // An odd last byte is dropped. The list starts with 3 entries and grows by 2, so it stops at
  // 201, after 99 commands.
  for (; at + 1 < size && args.size() < 200; at += 2) {
    args.push_back("--then");
    args.push_back(Command(data[at], data[at + 1], tree));
  }
  // Ends the options, so that the start path is taken as a path.
  args.push_back("--");
  args.push_back(start);
  std::ostringstream out, err;
  RunCli(args, out, err);
  if (replaced < tree.files.size()) RestoreFile(replaced);
}

void PathsBody(const std::uint8_t* data, std::size_t size) {
  Tree();  // relative paths land in the small database
  // Built with its length, so zero bytes inside the input stay part of the path.
  const std::string path(reinterpret_cast<const char*>(data), size);
  (void)ResolveDroppedFolder(path);
  (void)PathExtension(path);
  HeadlessHost host;
  Controller controller(host);
  controller.OnDropPath(path);
  controller.ShowFile(path);
  host.ClickRow(0, controller.ContentsList().RowCount());
  for (auto command : {&Controller::OnPrevBlock, &Controller::OnNextBlock, &Controller::OnJumpBlobIndex,
                       &Controller::OnJumpBlobData, &Controller::OnJumpBlobTimeline, &Controller::OnJumpSchema,
                       &Controller::OnJumpLastWriteBlock}) {
    // Each command starts again from the same file and row, as the one before may have led the
    // controller elsewhere.
    controller.ShowFile(path);
    host.ClickRow(0, controller.ContentsList().RowCount());
    (controller.*command)();
  }
}

}  // namespace merovin::fuzz
