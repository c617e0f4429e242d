/*
 * Compares a disk image with its stored hash, or says in a note why nothing was compared. A path
 * is first traced to the container it lies in, and that container's format then decides whether
 * there is a hash to read at all. Built without image support, both entry points give only a note.
 */
#include "app/ImageHashCheck.h"

#ifdef MEROVIN_IMAGES
#include "image/Ewf.h"
#include "source/Containers.h"
#endif

namespace merovin {

#ifndef MEROVIN_IMAGES

ImageHashCheck CheckImageHash(const std::string& image, const std::string&, const HashCheckProgress&,
                              const std::atomic<bool>*) {
  ImageHashCheck check;
  check.notes.push_back(image + ": this build reads no disk images, so no image hash is verified");
  return check;
}

ImageHashCheck CheckHashOfImageHolding(const std::string& path, const HashCheckProgress& progress,
                                       const std::atomic<bool>* cancel) {
  return CheckImageHash(path, {}, progress, cancel);
}

#else

ImageHashCheck CheckImageHash(const std::string& image, const std::string& format, const HashCheckProgress& progress,
                              const std::atomic<bool>* cancel) {
  ImageHashCheck check;
  // verified stays null on this return: nothing was compared, which is not the same as a mismatch.
  if (format != "ewf") {
    check.notes.push_back(image + ": a " + format + " image stores no hash to verify");
    return check;
  }
  const image::EwfVerification ewf = image::VerifyEwf(image, true, progress, cancel);
  check.read = ewf.checked;
  check.cancelled = ewf.cancelled;
  if (!ewf.problem.empty()) check.notes.push_back(image + ": " + ewf.problem);
  if (!ewf.hashStored) {
    check.notes.push_back(image + ": the image stores no hash to verify");
    return check;
  }
  // A stored hash left uncompared gives false here, not null; read then tells it from a real
  // mismatch.
  check.verified = ewf.checked && ewf.matches;
  check.hashes = ewf.hashes;
  return check;
}

ImageHashCheck CheckHashOfImageHolding(const std::string& path, const HashCheckProgress& progress,
                                       const std::atomic<bool>* cancel) {
  const std::optional<source::Origin> origin = source::OriginOf(path);
  if (!origin) {
    ImageHashCheck check;
    check.notes.push_back(path + ": lies in no disk image, so no image hash is verified");
    return check;
  }
  return CheckImageHash(origin->container, origin->format, progress, cancel);
}

#endif

}  // namespace merovin
