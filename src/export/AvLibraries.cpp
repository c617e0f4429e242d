/*
 * Fills the function pointers through which merovin::footage calls FFmpeg. They are null until the
 * first LoadAvLibraries call runs Load, which opens the libraries and looks up each listed
 * function in its own one.
 */
#include "export/AvLibraries.h"

#include <dlfcn.h>

#include "base/LoadedFunction.h"

namespace merovin::footage {

#define MEROVIN_DEFINE_POINTER(name) decltype(&::name) name = nullptr;
MEROVIN_AVUTIL_FUNCTIONS(MEROVIN_DEFINE_POINTER)
MEROVIN_AVCODEC_FUNCTIONS(MEROVIN_DEFINE_POINTER)
MEROVIN_AVFORMAT_FUNCTIONS(MEROVIN_DEFINE_POINTER)
#undef MEROVIN_DEFINE_POINTER

namespace {

std::string Load() {
  // By the names the build linked against (their sonames); opened for the
  // rest of the process, never closed, so the pointers stay good. Each
  // library needs the one before.
  const char* const names[] = {MEROVIN_AVUTIL_SONAME, MEROVIN_AVCODEC_SONAME, MEROVIN_AVFORMAT_SONAME};
  void* libraries[3] = {};
  for (int i = 0; i < 3; ++i) {
    // RTLD_NOW binds the library's own functions at once, so a missing one fails here with a
    // reason and not in the middle of an export.
    libraries[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
    if (libraries[i] == nullptr) {
      const char* why = dlerror();
      return std::string("containers need ") + names[i] + " (" + (why != nullptr ? why : "not found") + ")";
    }
  }
  std::string error;
  bool found = true;
// The && stops the lookups after the first miss, so later ones cannot overwrite its reason in
// error.
#define MEROVIN_FIND_AVUTIL(name) found = found && Tovi::FindLoadedFunction(libraries[0], #name, name, "containers", error);
#define MEROVIN_FIND_AVCODEC(name) found = found && Tovi::FindLoadedFunction(libraries[1], #name, name, "containers", error);
#define MEROVIN_FIND_AVFORMAT(name) found = found && Tovi::FindLoadedFunction(libraries[2], #name, name, "containers", error);
  MEROVIN_AVUTIL_FUNCTIONS(MEROVIN_FIND_AVUTIL)
  MEROVIN_AVCODEC_FUNCTIONS(MEROVIN_FIND_AVCODEC)
  MEROVIN_AVFORMAT_FUNCTIONS(MEROVIN_FIND_AVFORMAT)
#undef MEROVIN_FIND_AVUTIL
#undef MEROVIN_FIND_AVCODEC
#undef MEROVIN_FIND_AVFORMAT
  return error;
}

}  // namespace

bool LoadAvLibraries(std::string& error) {
  // A static local is initialised once, even when threads race for it. A failure is kept as well:
  // later calls give the same reason and do not try again.
  static const std::string failure = Load();
  if (!failure.empty()) error = failure;
  return failure.empty();
}

}  // namespace merovin::footage
