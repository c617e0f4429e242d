/*
 * Parses the command line with CLI11 and hands control to one subcommand. RunCli registers the
 * subcommands, each bound to an options struct on its stack; parsing fills the structs, and the
 * runner of the chosen command then reads its own. Show, the one runner kept here, parses the
 * --then texts, drives a Controller over a host without a window, and prints only after the last
 * command has run. The output is therefore the end state, not a trace of the steps.
 */
#include "cli/Cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <utility>

#include "app/Controller.h"
#include "app/FileFacts.h"
#include "app/HeadlessHost.h"
#include "cli/CheckCommand.h"
#include "cli/DiffCommand.h"
#include "cli/Commands.h"
#include "cli/ExportCommand.h"
#include "cli/RecoverCommand.h"
#include "cli/ImagesCommand.h"
#include "cli/Printers.h"
#include "cli/ReportCommand.h"
#include "cli/TimelineCommand.h"
#include "cli/WatchCommand.h"
#ifdef MEROVIN_IMAGES
#include "image/Images.h"
#endif

namespace merovin {
namespace {

constexpr const char* kProgram = "merovin-cli";
// Printed by --version and also handed to the report command, so both name the same version.
constexpr const char* kVersion = "Merovin, Version 1.0";

struct ShowOptions {
  std::string path;
  std::string format = "text";
  bool headerList = false;
  // Kept as raw texts in the order given; Show parses them, so a bad one is reported there and not
  // by CLI11.
  std::vector<std::string> then;
};

void AddShowCommand(CLI::App& app, ShowOptions& options) {
  CLI::App* show = app.add_subcommand(
      "show",
      "Show PATH as Browse does (into the path box, then Refresh), run the --then commands in order, "
      "then print the final state");
  show->add_option("PATH", options.path, "The path, taken verbatim")->required();
  show->add_option("--format", options.format, "Output format (default: text)")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  show->add_flag("--header", options.headerList, "csv: print the header list instead of the contents list");
  show->add_option("--then", options.then, "A command to run after showing; repeat for more, run in order")
      ->type_name("CMD");
  // The command list comes from the tables that ParseCommand reads, so a command added there shows
  // up in this help without a change here.
  show->footer(CommandHelp() +
               "\nExit status: 0 when the last shown path's view ran on a file that opened; 1 when it could not "
               "be opened or no view matches; 2 for bad usage.");
}

int Show(const ShowOptions& options, std::ostream& out, std::ostream& err) {
  // All texts are parsed before the controller exists, so a mistyped third command ends the run
  // with status 2 before the first one has run or the path is opened.
  std::vector<CliCommand> commands;
  for (const std::string& text : options.then) {
    std::optional<CliCommand> command = ParseCommand(text);
    if (!command) {
      err << kProgram << ": bad --then command '" << text << "' (see " << kProgram << " show --help)\n";
      return kExitBadUsage;
    }
    commands.push_back(std::move(*command));
  }

  // Declared before the controller that is built on it, so it is destroyed after it.
  ShowHost host;
  Controller controller(host);
  controller.SetPathBox(options.path);
  controller.OnRefresh();
  CliOutputs outputs;
  for (const CliCommand& command : commands) {
    // Some faults show only against the list on screen, such as sort=9 on a list of five columns.
    // They end the run before anything is written to out.
    if (const std::string fault = RunCommand(command, controller, host, &outputs); !fault.empty()) {
      err << kProgram << ": " << fault << '\n';
      return kExitBadUsage;
    }
  }
  // Read after the commands, because a drop or a step back may have left another path shown than
  // the one given.
  const FileFacts facts = DescribeShownFile(controller.GetViewKind(), controller.Outcome(), controller.ContentsList());
  // A file that opened can still carry a problem text, as with headerCut below, so the text counts
  // as a failure only when opened is false.
  const std::string failure = facts.opened ? std::string() : facts.problem;
  const std::string reused = ReusedText(facts.reused);

  // The last member points into outputs, which must outlive the state. A null pointer with
  // hexAsked set means that hex ran but gave no dump.
  const ShownState state{controller.PathBox(),
                         controller.CurrentPath(),
                         controller.GetViewKind(),
                         controller.HeaderList(),
                         controller.ContentsList(),
                         host.messages,
                         facts.headerCut ? std::string_view(facts.problem) : std::string_view(),
                         facts.deleted,
                         reused,
                         outputs.hexAsked,
                         outputs.hex ? &*outputs.hex : nullptr};
  if (options.format == "json") {
    PrintJson(state, out);
  } else if (options.format == "csv") {
    // The one place where --header is read; text and json output get both lists through state.
    PrintCsv(options.headerList ? state.header : state.contents, out);
  } else {
    PrintText(state, out);
  }
  // Flushed before the failure message, so that the tables come first when both streams end on one
  // terminal.
  out.flush();

  // The tables are printed even when the path could not be shown; the message and status 1 come on
  // top of them.
  if (!failure.empty()) {
    err << kProgram << ": " << controller.CurrentPath() << ": " << failure << '\n';
    return kExitNotShown;
  }
  return kExitShown;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
#ifdef MEROVIN_IMAGES
  // Paths running through a disk image are read inside it, in every command.
  image::EnableImages();
#endif
  CLI::App app{"Shows the files of a video recorder's database as two tables.", kProgram};
  app.set_version_flag("--version", kVersion);
  // Exactly one subcommand must be given, which is what lets the last line of RunCli take show for
  // granted.
  app.require_subcommand(1);
  // Progress only for a person watching the terminal, never into a file.
  const bool watched = &err == &std::cerr && ::isatty(STDERR_FILENO);
  // CLI11 keeps references to these structs from registration until parse fills them, and the
  // lambdas below read them later still, so they must stay in scope to the end of RunCli.
  ShowOptions options;
  AddShowCommand(app, options);
  ExportOptions exportOptions;
  CheckOptions checkOptions;
  TimelineArgs timelineArgs;
  ImagesOptions imagesOptions;
  DiffOptions diffOptions;
  WatchOptions watchOptions;
  RecoverOptions recoverOptions;
  ReportOptions reportOptions;
  // Each command with what runs it, added in the order --help lists them.
  const std::pair<const CLI::App*, std::function<int()>> commands[] = {
      {AddExportCommand(app, exportOptions), [&] { return RunExport(exportOptions, out, err, watched); }},
      {AddCheckCommand(app, checkOptions), [&] { return RunCheck(checkOptions, out, err, watched); }},
      {AddTimelineCommand(app, timelineArgs), [&] { return RunTimeline(timelineArgs, out, err); }},
      {AddImagesCommand(app, imagesOptions), [&] { return RunImages(imagesOptions, out, err, watched); }},
      {AddDiffCommand(app, diffOptions), [&] { return RunDiff(diffOptions, out, err); }},
      {AddWatchCommand(app, watchOptions), [&] { return RunWatch(watchOptions, out, err); }},
      {AddRecoverCommand(app, recoverOptions), [&] { return RunRecover(recoverOptions, out, err, watched); }},
      {AddReportCommand(app, reportOptions),
       [&] {
         // args comes without the program name, so it is put in front: {"report", "x"} becomes
         // {"merovin-cli", "report", "x"}.
         reportOptions.version = kVersion;
         reportOptions.args.assign(1, kProgram);
         reportOptions.args.insert(reportOptions.args.end(), args.begin(), args.end());
         return RunReport(reportOptions, out, err);
       }},
  };
  // CLI11 has its own exit number for each kind of parse error; they are folded into kExitBadUsage
  // so that callers see one status.
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, successfully.
    return app.exit(e, out, err) == 0 ? kExitShown : kExitBadUsage;
  }
  for (const auto& [command, run] : commands)
    if (command->parsed()) return run();
  return Show(options, out, err);
}

}  // namespace merovin
