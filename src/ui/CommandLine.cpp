/*
 * Turns the arguments into a CommandLine in two readings. QCommandLineParser handles the options,
 * on text decoded from the local encoding. Then, if it found a positional argument,
 * FirstPositional walks the raw argv again for that argument's bytes. Both readings work from the
 * same list of options, so that they agree on which argument is an option's value and which is
 * PATH.
 */
#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include "base/TypedText.h"

namespace merovin::ui {
namespace {

// The first positional argument's bytes, found as the parser finds it: "--"
// ends the options; "--name=value" is one argument; a long option that takes
// a value takes the next argument; any other argument that starts with "-",
// other than "-" alone, is an option. The parser's own list has the text,
// which has lost what is not UTF-8.
std::optional<std::string> FirstPositional(int argc, const char* const* argv,
                                           const QList<QCommandLineOption>& options) {
  // An option takes a value exactly when it was declared with a value name: "screenshot" has FILE
  // and gives true, "hex" has none and gives false.
  auto takesValue = [&options](const std::string& name) {
    for (const QCommandLineOption& option : options)
      if (!option.valueName().isEmpty() && option.names().contains(QString::fromStdString(name))) return true;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // After "--" even a name with a leading dash is a path: "-- -odd" gives "-odd". A "--" at the
    // very end gives no path.
    if (argument == "--") return i + 1 < argc ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
    // The size test lets "-" alone and an empty argument through as positional.
    if (argument.size() < 2 || argument[0] != '-') return argument;
    // For "--select 5 db" the increment steps over "5", so "db" is returned; without it "5" would
    // be taken for the path. "--select=5" carries its value along and skips nothing.
    if (argument.starts_with("--") && argument.find('=') == std::string::npos && takesValue(argument.substr(2))) ++i;
  }
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The file or database folder to show."));
  QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                QStringLiteral("Grab the window into FILE once it shows PATH, then exit."),
                                QStringLiteral("FILE"));
  QCommandLineOption hideHeader(QStringLiteral("hide-header"), QStringLiteral("Start with the header list hidden."));
  QCommandLineOption hexPane(QStringLiteral("hex"), QStringLiteral("Start with the hex pane shown."));
  QCommandLineOption selectRow(QStringLiteral("select"), QStringLiteral("Select contents row ROW at start."),
                               QStringLiteral("ROW"));
  QCommandLineOption grabScreen(QStringLiteral("grab-screen"),
                                QStringLiteral("The screenshot takes the whole screen, window frames included."));
  QCommandLineOption check(QStringLiteral("check"),
                           QStringLiteral("Check the database of PATH; a screenshot shows the check's window."));
  QCommandLineOption timeline(QStringLiteral("timeline"),
                              QStringLiteral("Open the timeline of PATH's database; a screenshot shows its window."));
  QCommandLineOption timelineBlock(QStringLiteral("timeline-block"),
                                   QStringLiteral("Open the timeline zoomed to block ID (8 digits as the views show it, 0x and hex, or "
                                                                  "decimal)."),
                                   QStringLiteral("ID"));
  QCommandLineOption newInstance(QStringLiteral("new-instance"),
                                 QStringLiteral("Start another window even when Merovin runs already; without it, "
                                                "PATH opens in the running window."));
  QCommandLineOption follow(QStringLiteral("follow"), QStringLiteral("Follow PATH as the recorder writes it (View > Follow)."));
  // A new option has to join this list: the loop below registers the options from it, and
  // FirstPositional looks up in it which of them take a value.
  const QList<QCommandLineOption> options{screenshot, hideHeader,    hexPane,     selectRow, grabScreen,
                                          check,      timeline,      timelineBlock, follow,  newInstance};
  // The desktop entry's actions use --check and --timeline; --follow serves
  // a recorder's developer; the others serve the screenshot script.
  for (QCommandLineOption option : options) {
    // The loop variable is a copy, so the hidden flag reaches the parser but not the list. Options
    // are told apart by their names, which is also how value() and isSet() find them later.
    if (option.names() != check.names() && option.names() != timeline.names() &&
        option.names() != follow.names() && option.names() != newInstance.names())
      option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  parser.process(arguments);

  CommandLine line;
  line.screenshotFile = parser.value(screenshot);
  line.hideHeader = parser.isSet(hideHeader);
  line.hexPane = parser.isSet(hexPane);
  line.grabScreen = parser.isSet(grabScreen);
  line.check = parser.isSet(check);
  line.newInstance = parser.isSet(newInstance);
  line.timelineBlock = ParseBlockIdText(parser.value(timelineBlock).toStdString());
  // A block ID that could be read opens the timeline by itself, so --timeline-block needs no
  // --timeline beside it.
  line.timeline = parser.isSet(timeline) || line.timelineBlock.has_value();
  line.follow = parser.isSet(follow);
  bool isRow = false;
  // A missing --select gives an empty text, which toInt refuses just as it refuses "abc";
  // selectRow then stays unset, which differs from row 0.
  const int row = parser.value(selectRow).toInt(&isRow);
  if (isRow) line.selectRow = row;
  if (!parser.positionalArguments().isEmpty()) line.path = FirstPositional(argc, argv, options);
  return line;
}

}  // namespace merovin::ui
