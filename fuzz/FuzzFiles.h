#pragma once
// A scratch folder for fuzz inputs written as files (in memory where the
// machine offers /dev/shm).
#include <cstddef>
#include <cstdint>
#include <string>

namespace merovin::fuzz {

// Writes the bytes to a file of the given name in the scratch folder and
// returns its path.
std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);

}  // namespace merovin::fuzz
