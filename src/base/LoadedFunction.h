#pragma once
// A function of a library opened at run time (dlopen), found by its name
// into a pointer of the function's own type. Only for POSIX builds.
#include <dlfcn.h>

#include <string>

namespace Tovi {

// Sets pointer to the library's function name; false, and the first
// missing name in error (after what), when the library has none.
template <class Pointer>
bool FindLoadedFunction(void* library, const char* name, Pointer& pointer, const char* what, std::string& error) {
  pointer = reinterpret_cast<Pointer>(dlsym(library, name));
  if (pointer == nullptr && error.empty()) error = std::string(what) + ": " + name + " not found in its library";
  return pointer != nullptr;
}

}  // namespace Tovi
