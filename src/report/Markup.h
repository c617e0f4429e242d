#pragma once
// Text put into HTML or SVG: every text that comes from outside (file
// names, findings, the case fields) goes through here.
#include <string>
#include <string_view>

namespace merovin::report {

// The text with & < > " ' written as character references and each control
// character other than tab and line end as U+FFFD, so that it can stand in
// an element or an attribute value and can never open markup.
std::string Escape(std::string_view text);

}  // namespace merovin::report
