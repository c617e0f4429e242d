/*
 * Holds the buffer's slower paths: runs of one character, handing over to the stream, and text too
 * long for the space left.
 */
#include "app/OutputBuffer.h"

#include <algorithm>

namespace merovin {

void OutputBuffer::Fill(char ch, std::size_t count) {
  while (count > 0) {
    if (used_ == kCapacity) Flush();
    const std::size_t piece = std::min(count, kCapacity - used_);
    std::fill_n(buffer_.get() + used_, piece, ch);
    used_ += piece;
    count -= piece;
  }
}

void OutputBuffer::Flush() {
  if (used_ == 0) return;
  out_.write(buffer_.get(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

void OutputBuffer::WriteLong(std::string_view text) {
  // Flushing first keeps the output in order, as text of kCapacity or more bypasses the buffer.
  Flush();
  if (text.size() >= kCapacity) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  text.copy(buffer_.get(), text.size());
  used_ = text.size();
}

}  // namespace merovin
