/*
 * Hands each libFuzzer input to the schema checksum body.
 */
#include "FuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  merovin::fuzz::ChecksumBody(data, size);
  return 0;
}
