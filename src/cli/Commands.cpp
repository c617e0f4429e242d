/*
 * Turns --then texts into CliCommand values, runs them on the controller and the host, and builds
 * their help. Two constant tables, one of whole names bound to controller methods and one of
 * prefixes that take an argument, feed both ParseCommand and CommandHelp, so parsing and help stay
 * in step. ParseCommand refuses what the text alone shows to be wrong; RunCommand checks what
 * depends on the list shown at that moment, such as its column count.
 */
#include "cli/Commands.h"

#include <charconv>
#include <climits>
#include <string_view>

namespace merovin {
namespace {

struct ButtonEntry {
  std::string_view name;
  void (Controller::*handler)();
};

// An entry here is enough for a button to be parsed, run and listed in the help, which keeps this
// order.
constexpr ButtonEntry kButtons[] = {
    {"refresh", &Controller::OnRefresh},
    {"f5", &Controller::OnF5},
    {"prev-block", &Controller::OnPrevBlock},
    {"next-block", &Controller::OnNextBlock},
    {"jump-schema", &Controller::OnJumpSchema},
    {"jump-last-write-block", &Controller::OnJumpLastWriteBlock},
    {"jump-blob-index", &Controller::OnJumpBlobIndex},
    {"jump-blob-data", &Controller::OnJumpBlobData},
    {"jump-blob-timeline", &Controller::OnJumpBlobTimeline},
    {"back", &Controller::OnBack},
    {"forward", &Controller::OnForward},
    {"next-broken", &Controller::OnNextBrokenRow},
    {"prev-broken", &Controller::OnPrevBrokenRow},
};

// The prefix includes the '=', so a bare "select" matches no entry and is refused.
struct ArgumentEntry {
  std::string_view prefix;
  CliCommand::Kind kind;
  // Read only for the kinds that go through ParseNumber; Drop and GoToOffset return before that.
  int least;  // the smallest number allowed
  std::string_view help;
};

// The first matching prefix wins. No prefix here begins another, so the order matters only to the
// help; a new entry must keep it so.
constexpr ArgumentEntry kWithArgument[] = {
    {"select=", CliCommand::Kind::Select, INT_MIN,
     "select=R    row R of the contents list becomes the marked, selected and focused\n"
     "            row, the only one selected; a row outside the list clears selection"},
    {"sort=", CliCommand::Kind::Sort, 0, "sort=C      a click on the title of contents column C (0 first)"},
    {"dblclick=", CliCommand::Kind::DblClick, -1,
     "dblclick=R  a double-click on row R, which first selects it as a click does;\n"
     "            -1 (or a row past the last) is the empty area below the rows"},
    {"drop=", CliCommand::Kind::Drop, 0, "drop=PATH   a file or folder dropped on the window"},
    {"goto-offset=", CliCommand::Kind::GoToOffset, 0,
     "goto-offset=N  the row whose record holds file offset N becomes the marked,\n"
     "            selected and focused row; none holding it clears selection"},
};

// hex has neither an argument nor a controller method, so it stands outside both tables and is
// matched and listed on its own.
constexpr std::string_view kHexHelp =
    "hex         the selected row's bytes and named fields go into the output\n"
    "            (JSON \"hex\"; an annotated dump in text)";

// The whole text must be digits: "12x" is refused because parsing stops at the x, "-1" because the
// type is unsigned, and a number beyond 64 bits as out of range.
std::optional<std::uint64_t> ParseOffset(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// Follows the whole-text rule of ParseOffset with a lower bound added: when least is -1, "-1"
// passes and "-2" does not. A number too large for int is refused, not wrapped.
std::optional<int> ParseNumber(std::string_view text, int least) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value < least) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CliCommand> ParseCommand(const std::string& text) {
  CliCommand command;
  command.text = text;
  for (const ButtonEntry& b : kButtons) {
    if (text == b.name) {
      // The kind is already Button by default, so only the handler has to be set.
      command.button = b.handler;
      return command;
    }
  }
  if (text == "hex") {
    command.kind = CliCommand::Kind::Hex;
    return command;
  }
  for (const ArgumentEntry& a : kWithArgument) {
    if (!text.starts_with(a.prefix)) continue;
    command.kind = a.kind;
    const std::string_view argument = std::string_view(text).substr(a.prefix.size());
    // Everything after the first '=' is the path, unchecked: "drop=a=b" gives "a=b", and an empty
    // path is accepted too.
    if (a.kind == CliCommand::Kind::Drop) {
      command.path = argument;
      return command;
    }
    if (a.kind == CliCommand::Kind::GoToOffset) {
      const std::optional<std::uint64_t> offset = ParseOffset(argument);
      if (!offset) return std::nullopt;
      command.offset = *offset;
      return command;
    }
    const std::optional<int> number = ParseNumber(argument, a.least);
    if (!number) return std::nullopt;
    command.number = *number;
    return command;
  }
  return std::nullopt;
}

std::string RunCommand(const CliCommand& command, Controller& controller, HeadlessHost& host,
                       CliOutputs* outputs) {
  // Fetched anew for each command, so the row and column tests use the list that the previous
  // command left.
  const Table& contents = controller.ContentsList();
  switch (command.kind) {
    case CliCommand::Kind::Button:
      (controller.*command.button)();
      return {};
    case CliCommand::Kind::Select:
      host.ClickRow(command.number, contents.RowCount());
      return {};
    case CliCommand::Kind::Sort:
      // ParseNumber has refused negative columns, so the cast keeps the value. With five columns
      // sort=4 is the last one accepted, and sort=5 returns the fault.
      if (static_cast<std::size_t>(command.number) >= contents.ColumnCount())
        return command.text + ": the contents list has " + std::to_string(contents.ColumnCount()) + " columns";
      controller.OnContentsColumnClick(command.number);
      return {};
    case CliCommand::Kind::DblClick: {
      // A click where no row is (below the last) clears the selection, and
      // the double-click then finds no row.
      const bool onRow = command.number >= 0 && static_cast<std::size_t>(command.number) < contents.RowCount();
      host.ClickRow(command.number, contents.RowCount());
      controller.OnContentsDblClk(onRow ? command.number : -1);
      return {};
    }
    case CliCommand::Kind::Drop:
      controller.OnDropPath(command.path);
      return {};
    case CliCommand::Kind::GoToOffset:
      controller.GoToOffset(command.offset);
      return {};
    case CliCommand::Kind::Hex:
      // A caller that passes no outputs has nowhere to put a dump, so no bytes are read.
      if (!outputs) return {};
      outputs->hexAsked = true;
      // Drops the dump of an earlier hex, so the last one counts, even when it finds no marked row
      // and leaves none.
      outputs->hex.reset();
      if (host.mark >= 0)
        outputs->hex = ContentsRowBytes(controller.GetViewKind(), controller.CurrentPath(), contents,
                                        static_cast<std::size_t>(host.mark));
      return {};
  }
  return "unknown command kind";  // unreachable: every kind is handled above
}

std::string CommandHelp() {
  std::string help = "Commands for --then, run in order after PATH is shown:\n";
  // Names are appended in place: a separate line buffer reassigned in the
  // loop sets off a false -Wrestrict of GCC 12 at -O3.
  std::size_t width = 1;
  help += ' ';
  for (const ButtonEntry& b : kButtons) {
    // width counts the characters on the current line, starting at 1 for the leading space. Each
    // name costs its length and one space, so "refresh" takes it from 1 to 9 and "f5" to 12; a
    // name that would pass 78 starts a new line.
    if (width + 1 + b.name.size() > 78) {
      help += "\n ";
      width = 1;
    }
    help += ' ';
    help += b.name;
    width += 1 + b.name.size();
  }
  help += '\n';
  // Every line break inside a help text is followed by the same two spaces, so continuation lines
  // keep their place under the first.
  auto addHelp = [&help](std::string_view text) {
    help += "  ";
    for (char ch : text) {
      if (ch == '\n') help += "\n  ";
      else help += ch;
    }
    help += '\n';
  };
  addHelp(kHexHelp);
  for (const ArgumentEntry& a : kWithArgument) addHelp(a.help);
  return help;
}

}  // namespace merovin
