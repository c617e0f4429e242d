/*
 * Opens a disk image, walks its volumes and searches those with a filesystem for databases,
 * gathering faults as text beside each volume instead of failing the whole listing. An image that
 * cannot be opened yields no listing. Two helpers word the results for display: the problems of a
 * volume, and the image that a path lies in.
 */
#include "app/ImageListing.h"

#include <algorithm>

#include "base/Separator.h"
#include "source/Containers.h"
#ifdef MEROVIN_IMAGES
#include "image/Images.h"
#endif

namespace merovin {

std::size_t ImageListing::DatabaseCount() const {
  std::size_t count = 0;
  for (const ListedVolume& volume : volumes) count += volume.databases.size();
  return count;
}

#ifndef MEROVIN_IMAGES

std::optional<ImageListing> ListImage(const std::string& path, std::string& error) {
  error = path + ": this build reads no disk images (it was made without The Sleuth Kit and libewf)";
  return std::nullopt;
}

#else

std::optional<ImageListing> ListImage(const std::string& path, std::string& error) {
  const std::shared_ptr<const image::ImageSource> source = image::OpenImage(path, error);
  if (!source) return std::nullopt;
  const image::Image& opened = source->Opened();
  ImageListing listing{path, opened.Format(), opened.Size(), opened.Segments().size(), {}};
  for (const image::Volume& volume : opened.Volumes()) {
    // Filled by position, so the order must follow the fields of ListedVolume.
    ListedVolume listed{volume.name,       JoinPath(path, volume.name), volume.offset, volume.length,
                        volume.filesystem, volume.problem,              volume.warnings, {}};
    if (volume.fs != nullptr) {
      // Folders that could not be listed become warnings with the volume's path cut off the front:
      // for a volume at img/p1, img/p1/Data reads /Data. The min keeps substr from throwing if a
      // folder's text is shorter than the volume's path.
      std::vector<db::UnlistedFolder> unlisted;
      listed.databases = db::FindDatabases(listed.path, {}, &unlisted);
      // Named by their path in the volume's filesystem.
      for (const db::UnlistedFolder& folder : unlisted)
        listed.warnings.push_back("folder " + folder.folder.substr(std::min(listed.path.size(), folder.folder.size())) +
                                  " not listed: " + folder.error);
    }
    listing.volumes.push_back(std::move(listed));
  }
  return listing;
}

#endif

std::vector<std::string> ProblemsOf(const ListedVolume& volume) {
  std::vector<std::string> problems = volume.warnings;
  // The missing filesystem goes ahead of the warnings; when one was read, volume.problem is not
  // shown.
  if (volume.filesystem.empty()) problems.insert(problems.begin(), "no filesystem read: " + volume.problem);
  return problems;
}

std::string ImagePlaceOf(const std::string& path) {
  const std::optional<source::Origin> origin = source::OriginOf(path);
  if (!origin) return {};
  const std::size_t slash = origin->container.find_last_of("/\\");
  const std::string image = slash == std::string::npos ? origin->container : origin->container.substr(slash + 1);
  return origin->volume.empty() ? image : image + "/" + origin->volume;
}

}  // namespace merovin
