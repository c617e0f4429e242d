#pragma once
// The commands that `--then` runs on the controller after the path is shown:
// the window's buttons and keys, clicks on the contents list, and a drop.
#include <cstdint>
#include <optional>
#include <string>

#include "app/Controller.h"
#include "app/HeadlessHost.h"
#include "app/HexSpans.h"

namespace merovin {

struct CliCommand {
  enum class Kind { Button, Select, Sort, DblClick, Drop, GoToOffset, Hex };
  Kind kind = Kind::Button;
  std::string text;                        // as written
  void (Controller::*button)() = nullptr;  // Button
  int number = 0;                          // Select, DblClick: row; Sort: column
  std::string path;                        // Drop
  std::uint64_t offset = 0;                // GoToOffset
};

// What commands hand to the printers besides the tables.
struct CliOutputs {
  // `hex`: the bytes of the row selected when it ran (none: no row was).
  bool hexAsked = false;
  std::optional<HexDump> hex;
};

// The command a text names, or nothing when it names none or its row or
// column is not a number it may have.
std::optional<CliCommand> ParseCommand(const std::string& text);

// Runs a command. Returns a fault found only now (a click on a column the
// contents list does not have), or the empty text.
std::string RunCommand(const CliCommand& command, Controller& controller, HeadlessHost& host,
                       CliOutputs* outputs = nullptr);

// The commands' names and forms, for --help.
std::string CommandHelp();

}  // namespace merovin
