/*
 * Copies text byte by byte, replacing markup characters and control bytes, for use by the HTML and
 * SVG writers.
 */
#include "report/Markup.h"

namespace merovin::report {

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\t':
      case '\n': out += c; break;
      default:
        // The cast matters where char is signed: bytes of UTF-8 letters would otherwise be
        // negative and be replaced as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) out += "\xEF\xBF\xBD";
        else out += c;
    }
  }
  return out;
}

}  // namespace merovin::report
