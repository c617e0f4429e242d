#include "cli/ImagesCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/Separator.h"
#include "cli/Cli.h"
#ifdef MEROVIN_IMAGES
#include "database/FindDatabases.h"
#include "image/Ewf.h"
#include "image/Images.h"
#endif

namespace merovin {

CLI::App* AddImagesCommand(CLI::App& app, ImagesOptions& options) {
  CLI::App* images = app.add_subcommand(
      "images", "List the volumes of a disk image (raw, split raw .001, EWF .E01) and the databases in them");
  images->add_option("IMAGE", options.path, "The image file (the first segment of a split image)")->required();
  images->add_option("--format", options.format, "Output format (default: text)")
      ->check(CLI::IsMember({"text", "json"}));
  images->add_flag("--verify", options.verify, "Read the whole image and compare it with the hash it stores (EWF)");
  images->footer(
      "Each volume's path, IMAGE/NAME, reads like a folder in every command.\n"
      "Exit status: 0 the image was read; 1 its stored hash does not match its media; 2 bad usage or a build "
      "without disk images; 3 no image that can be read at IMAGE.");
  return images;
}

#ifndef MEROVIN_IMAGES

int RunImages(const ImagesOptions&, std::ostream&, std::ostream& err, bool) {
  err << "merovin-cli: this build reads no disk images (it was made without The Sleuth Kit and libewf)\n";
  return kExitBadUsage;
}

#else

namespace {

using Json = nlohmann::ordered_json;

struct VolumeFacts {
  const image::Volume* volume;
  std::vector<db::FoundDatabase> databases;
};

// Why the volume has no filesystem read, and what is wrong with it besides.
std::vector<std::string> Problems(const image::Volume& volume) {
  std::vector<std::string> problems = volume.warnings;
  if (volume.fs == nullptr) problems.insert(problems.begin(), "no filesystem read: " + volume.problem);
  return problems;
}

Json ToJson(const image::Image& opened, const std::optional<bool>& verified, const std::vector<VolumeFacts>& volumes) {
  Json out = Json::object();
  out["image"] = {{"path", opened.Path()},
                  {"format", opened.Format()},
                  {"size", opened.Size()},
                  {"segments", opened.Segments().size()},
                  {"verified", verified ? Json(*verified) : Json(nullptr)}};
  Json list = Json::array();
  for (const VolumeFacts& v : volumes) {
    Json databases = Json::array();
    for (const db::FoundDatabase& found : v.databases) databases.push_back(found.root);
    list.push_back({{"name", v.volume->name},
                    {"offset", v.volume->offset},
                    {"length", v.volume->length},
                    {"filesystem", v.volume->filesystem.empty() ? Json(nullptr) : Json(v.volume->filesystem)},
                    {"databases", databases},
                    {"problems", Problems(*v.volume)}});
  }
  out["volumes"] = list;
  return out;
}

void PrintText(const image::Image& opened, const std::optional<bool>& verified, bool hashStored,
               const std::vector<VolumeFacts>& volumes, std::ostream& out) {
  out << "Image " << opened.Path() << ": " << opened.Format() << ", " << opened.Size() << " bytes in "
      << opened.Segments().size() << (opened.Segments().size() == 1 ? " segment" : " segments") << '\n';
  out << "Stored hash: "
      << (!hashStored ? "none" : !verified ? "not verified (--verify)" : *verified ? "verified" : "DOES NOT MATCH")
      << '\n';
  for (const VolumeFacts& v : volumes) {
    out << "Volume " << v.volume->name << ": offset " << v.volume->offset << ", " << v.volume->length << " bytes, "
        << (v.volume->filesystem.empty() ? "no filesystem read (" + v.volume->problem + ")" : v.volume->filesystem)
        << '\n';
    for (const db::FoundDatabase& found : v.databases)
      out << "  database " << found.root << (found.deleted ? " (deleted)" : "") << '\n';
  }
}

}  // namespace

int RunImages(const ImagesOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
  std::string error;
  const std::shared_ptr<const image::ImageSource> source = image::OpenImage(options.path, error);
  if (!source) {
    err << "merovin-cli: " << error << '\n';
    return kExitNoDatabase;
  }
  const image::Image& opened = source->Opened();
  bool hashStored = false;
  std::optional<bool> verified;
  if (opened.Format() == "ewf") {
    const image::EwfVerification check = image::VerifyEwf(
        options.path, options.verify, [&](std::uint64_t done, std::uint64_t total) {
          if (showProgress && total > 0) err << "\rverifying " << (done * 100 / total) << " %" << std::flush;
        });
    if (showProgress && check.checked) err << '\n';
    hashStored = check.hashStored;
    if (check.checked) verified = check.matches;
    if (!check.problem.empty()) err << "merovin-cli: " << options.path << ": " << check.problem << '\n';
    if (options.verify && check.hashStored && !check.checked) verified = false;
  }
  std::vector<VolumeFacts> volumes;
  for (const image::Volume& volume : opened.Volumes()) {
    for (const std::string& problem : Problems(volume))
      err << "merovin-cli: " << JoinPath(options.path, volume.name) << ": " << problem << '\n';
    VolumeFacts facts{&volume, {}};
    // Through the source layer, as every other command reads the image.
    if (volume.fs != nullptr) facts.databases = db::FindDatabases(JoinPath(options.path, volume.name));
    volumes.push_back(std::move(facts));
  }
  if (options.format == "json") {
    out << ToJson(opened, verified, volumes).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  } else {
    PrintText(opened, verified, hashStored, volumes, out);
  }
  return verified == false ? kExitImageMismatch : 0;
}

#endif

}  // namespace merovin
