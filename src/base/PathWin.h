#pragma once
// Windows only: the form in which a UTF-8 path goes to the wide-character
// file calls.
#ifdef _WIN32
#include <string>

namespace Tovi {

// The path as UTF-16 in the "\\?\" form, so that no length limit applies:
// made absolute against the current folder, "/" turned into "\", "." and ".."
// resolved (the "\\?\" form takes every character literally). A path that
// already starts with "\\?\" is passed on as it is. Empty when the text is
// not valid UTF-8 or holds a NUL.
std::wstring WidePath(const std::string& utf8);

// A name from the wide-character calls as UTF-8 text; empty when it is not
// valid UTF-16.
std::string Utf8Name(const wchar_t* wide);

}  // namespace Tovi
#endif
