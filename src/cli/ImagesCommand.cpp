/*
 * Registers the subcommand that describes a disk image, and runs it: the image is listed once, an
 * EWF image's stored hash is looked up or compared, problems go to err, and the same listing is
 * then written to out as text or JSON. The verdict travels as an optional bool, empty when nothing
 * was compared, and decides both the state shown and the exit status. Without MEROVIN_IMAGES the
 * command is still registered, but running it only reports what the build lacks.
 * VerifyImageHolding is compiled either way and serves callers that have a path lying in an image.
 */
#include "cli/ImagesCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/ImageHashCheck.h"
#include "cli/Cli.h"
#ifdef MEROVIN_IMAGES
#include "app/ImageListing.h"
#include "image/Ewf.h"
#include "source/Containers.h"
#endif

namespace merovin {

// CLI11 keeps references to the fields of options and fills them while parsing, so options must
// outlive the parse.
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

// An empty verified becomes null, which covers both an image without a stored hash and one that
// was not compared; only the text form tells the two apart. The ordered JSON type keeps the keys
// in the order they are added here.
Json ToJson(const ImageListing& listing, const std::optional<bool>& verified) {
  Json out = Json::object();
  out["image"] = {{"path", listing.path},
                  {"format", listing.format},
                  {"size", listing.size},
                  {"segments", listing.segments},
                  {"verified", verified ? Json(*verified) : Json(nullptr)}};
  Json list = Json::array();
  for (const ListedVolume& v : listing.volumes) {
    Json databases = Json::array();
    for (const db::FoundDatabase& found : v.databases) databases.push_back(found.root);
    list.push_back({{"name", v.name},
                    {"offset", v.offset},
                    {"length", v.length},
                    {"filesystem", v.filesystem.empty() ? Json(nullptr) : Json(v.filesystem)},
                    {"databases", databases},
                    {"problems", ProblemsOf(v)}});
  }
  out["volumes"] = list;
  return out;
}

void PrintText(const ImageListing& listing, const std::optional<bool>& verified, bool hashStored, std::ostream& out) {
  out << "Image " << listing.path << ": " << listing.format << ", " << listing.size << " bytes in "
      << listing.segments << (listing.segments == 1 ? " segment" : " segments") << '\n';
  // The order of the tests matters: verified is dereferenced only after it is known to hold a
  // value.
  out << "Stored hash: "
      << (!hashStored ? "none" : !verified ? "not verified (--verify)" : *verified ? "verified" : "DOES NOT MATCH")
      << '\n';
  for (const ListedVolume& v : listing.volumes) {
    out << "Volume " << v.name << ": offset " << v.offset << ", " << v.length << " bytes, "
        << (v.filesystem.empty() ? "no filesystem read (" + v.problem + ")" : v.filesystem) << '\n';
    for (const db::FoundDatabase& found : v.databases)
      out << "  database " << found.root << (found.deleted ? " (deleted)" : "") << '\n';
  }
}

}  // namespace

int RunImages(const ImagesOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
  std::string error;
  const std::optional<ImageListing> listing = ListImage(options.path, error);
  if (!listing) {
    err << "merovin-cli: " << error << '\n';
    return kExitNoDatabase;
  }
  bool hashStored = false;
  std::optional<bool> verified;
  if (listing->format == "ewf") {
    // Called even without --verify, since the text output needs hashStored to choose between
    // "none" and "not verified".
    const image::EwfVerification check = image::VerifyEwf(
        options.path, options.verify, [&](std::uint64_t done, std::uint64_t total) {
          // The test of total keeps the division from a zero divisor; the carriage return redraws
          // one line, so 50 of 200 bytes shows 25 %.
          if (showProgress && total > 0) err << "\rverifying " << (done * 100 / total) << " %" << std::flush;
        });
    if (showProgress && check.checked) err << '\n';
    hashStored = check.hashStored;
    if (check.checked) verified = check.matches;
    if (!check.problem.empty()) err << "merovin-cli: " << options.path << ": " << check.problem << '\n';
    // A comparison that was asked for but did not complete counts as a mismatch, so that a script
    // gets status 1 and not 0.
    if (options.verify && check.hashStored && !check.checked) verified = false;
  }
  for (const ListedVolume& volume : listing->volumes)
    for (const std::string& problem : ProblemsOf(volume))
      err << "merovin-cli: " << volume.path << ": " << problem << '\n';
  if (options.format == "json") {
    // Written on one line; invalid UTF-8 is replaced, where the default handler would throw.
    out << ToJson(*listing, verified).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  } else {
    PrintText(*listing, verified, hashStored, out);
  }
  // An empty optional does not equal false, so an image that was never compared exits with 0.
  return verified == false ? kExitImageMismatch : 0;
}

#endif

ImageVerification VerifyImageHolding(const std::string& path, std::string_view program, std::ostream& err,
                                     bool showProgress) {
  const ImageHashCheck check = CheckHashOfImageHolding(path, [&](std::uint64_t done, std::uint64_t total) {
    if (showProgress && total > 0) err << "\rverifying the image " << (done * 100 / total) << " %" << std::flush;
  });
  // Ends the progress line, so that the notes below start on a line of their own.
  if (showProgress && check.read) err << '\n';
  for (const std::string& note : check.notes) err << program << ": " << note << '\n';
  return {check.verified, check.hashes};
}

}  // namespace merovin
