/*
 * Opens two shared libraries at run time and fills one function pointer for each name in the
 * header's macro lists. The lists are expanded here twice, once to define the pointers as null and
 * once to look them up, so a name added to a list gets both. LoadImageLibraries must succeed
 * before a pointer is called.
 */
#include "image/Libraries.h"

#include <dlfcn.h>

#include "base/LoadedFunction.h"

namespace merovin::image {

#define MEROVIN_DEFINE_POINTER(name) decltype(&::name) name = nullptr;
MEROVIN_TSK_FUNCTIONS(MEROVIN_DEFINE_POINTER)
MEROVIN_EWF_FUNCTIONS(MEROVIN_DEFINE_POINTER)
#undef MEROVIN_DEFINE_POINTER

namespace {

// The libraries by the names the build linked against (their sonames).
constexpr const char* kTsk = MEROVIN_TSK_SONAME;
constexpr const char* kEwf = MEROVIN_EWF_SONAME;

std::string Load() {
  // Opened for the rest of the process, never closed: the pointers stay good.
  void* const tsk = dlopen(kTsk, RTLD_NOW | RTLD_LOCAL);
  // Skipped when the first library failed, so that dlerror below still tells of that failure.
  void* const ewf = tsk != nullptr ? dlopen(kEwf, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (tsk == nullptr || ewf == nullptr) {
    const char* why = dlerror();
    return std::string("disk images need ") + kTsk + " and " + kEwf + " (" + (why != nullptr ? why : "not found") + ")";
  }
  std::string error;
  bool found = true;
// The && stops the lookups at the first missing function: error keeps that one's message, and the
// pointers after it stay null.
#define MEROVIN_FIND_TSK(name) found = found && Tovi::FindLoadedFunction(tsk, #name, name, "disk images", error);
#define MEROVIN_FIND_EWF(name) found = found && Tovi::FindLoadedFunction(ewf, #name, name, "disk images", error);
  MEROVIN_TSK_FUNCTIONS(MEROVIN_FIND_TSK)
  MEROVIN_EWF_FUNCTIONS(MEROVIN_FIND_EWF)
#undef MEROVIN_FIND_TSK
#undef MEROVIN_FIND_EWF
  return error;
}

}  // namespace

bool LoadImageLibraries(std::string& error) {
  // The static runs Load once, even when threads arrive together, and a failure is kept as well:
  // later calls give the same message without trying again.
  static const std::string failure = Load();
  if (!failure.empty()) error = failure;
  return failure.empty();
}

}  // namespace merovin::image
