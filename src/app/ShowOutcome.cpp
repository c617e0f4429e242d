#include "app/ShowOutcome.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/FileIo.h"

namespace merovin {
namespace {

std::string CannotOpen(const std::error_code& why) { return "cannot open (" + why.message() + ")"; }

}  // namespace

std::string ShowFailureReason(ViewKind view, const std::string& path) {
  if (view == ViewKind::None) return "no view for this extension";
  // The views open their file this same way.
  if (Tovi::FileIo().Open(path)) return {};

  if (path.find('\0') != std::string::npos) return CannotOpen(std::make_error_code(std::errc::invalid_argument));
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found && !error)
    error = std::make_error_code(std::errc::no_such_file_or_directory);
  if (error) return CannotOpen(error);
  if (std::filesystem::is_directory(status)) return "is a folder";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  // A regular file that does not open (no read permission, say): ask the
  // system why.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  const int reason = errno;
  if (file != nullptr) std::fclose(file);
  return CannotOpen(std::error_code(reason != 0 ? reason : EIO, std::generic_category()));
}

}  // namespace merovin
