/*
 * Turns the texts of the time and block id options into numbers. Both readers write one line to
 * err and return none on a fault, so the caller only has to choose the exit status.
 */
#include "cli/Arguments.h"

#include <tuple>

#include "base/TypedText.h"

namespace merovin {

std::optional<TimeBounds> ReadTimeBounds(const std::string& from, const std::string& to, std::string_view program,
                                         std::ostream& err) {
  TimeBounds bounds;
  for (const auto& [text, bound, name] : {std::tuple{&from, &bounds.from, "--from"}, std::tuple{&to, &bounds.to, "--to"}}) {
    // An option that was not given leaves its bound empty and never reaches the parser.
    if (text->empty()) continue;
    *bound = ParseTimeText(*text);
    if (!*bound) {
      err << program << ": " << name << " wants a time 'yyyy/MM/dd HH:mm:ss', ISO 8601 with its zone or microseconds, not '" << *text
          << "'\n";
      return std::nullopt;
    }
  }
  // Compared only when both bounds are given; equal ones pass, since both ends are included.
  if (bounds.from && bounds.to && *bounds.to < *bounds.from) {
    err << program << ": --to lies before --from\n";
    return std::nullopt;
  }
  return bounds;
}

std::optional<std::uint32_t> ReadBlockId(const std::string& text, std::string_view option, std::string_view program,
                                         std::ostream& err) {
  const std::optional<std::uint32_t> id = ParseBlockIdText(text);
  if (!id)
    err << program << ": " << option << " wants a block id (8 digits as the views show it, 0x and hex, or decimal), "
        << "not '" << text << "'\n";
  return id;
}

}  // namespace merovin
