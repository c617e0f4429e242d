#pragma once
// Where a printer writes: one buffer, handed to the stream in large pieces,
// so that a table of a million rows costs a few hundred stream writes, not
// one per cell.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string_view>

namespace merovin {

class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 256 * 1024;

  explicit OutputBuffer(std::ostream& out) : out_(out), buffer_(new char[kCapacity]) {}
  ~OutputBuffer() { Flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Write(std::string_view text) {
    if (text.size() > kCapacity - used_) return WriteLong(text);
    text.copy(buffer_.get() + used_, text.size());
    used_ += text.size();
  }
  void Put(char ch) {
    if (used_ == kCapacity) Flush();
    buffer_[used_++] = ch;
  }
  void Fill(char ch, std::size_t count);
  // Room for `count` characters (at most kCapacity) written in place: a
  // cell is formed straight into the buffer, then Commit takes its end.
  char* Room(std::size_t count) {
    if (count > kCapacity - used_) Flush();
    return buffer_.get() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  // Hands everything written so far to the stream.
  void Flush();

 private:
  void WriteLong(std::string_view text);

  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace merovin
