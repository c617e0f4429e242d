/*
 * Translates container kinds to and from text and hands the making of a writer to the FFmpeg code,
 * or refuses with a reason when MEROVIN_CONTAINERS is 0.
 */
#include "export/Container.h"

namespace merovin::footage {

#if MEROVIN_CONTAINERS
// Declared here and not in a header: its parameters must match the definition in ContainerAv.cpp,
// or linking fails.
std::unique_ptr<ContainerWriter> MakeAvContainerWriter(ContainerKind kind, const std::string& dir, std::string& why);
#endif

std::optional<ContainerKind> ParseContainerKind(std::string_view text) {
  if (text == "mkv") return ContainerKind::Mkv;
  if (text == "mp4") return ContainerKind::Mp4;
  return std::nullopt;
}

std::string ContainerExtension(ContainerKind kind) { return kind == ContainerKind::Mkv ? "mkv" : "mp4"; }

bool ContainersBuilt() { return MEROVIN_CONTAINERS != 0; }

std::unique_ptr<ContainerWriter> MakeContainerWriter([[maybe_unused]] ContainerKind kind,
                                                     [[maybe_unused]] const std::string& dir, std::string& why) {
#if MEROVIN_CONTAINERS
  return MakeAvContainerWriter(kind, dir, why);
#else
  why = "this build writes no containers";
  return nullptr;
#endif
}

}  // namespace merovin::footage
