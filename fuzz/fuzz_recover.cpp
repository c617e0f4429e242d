/*
 * Hands each libFuzzer input to the carver's checking body.
 */
#include "FuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  merovin::fuzz::RecoverBody(data, size);
  return 0;
}
