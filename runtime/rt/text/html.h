#pragma once
// The HTML subset text fields accept:
//   <font color='#RRGGBB' size='24' face='name' letterspacing='1'>  (size may be +n / -n)
//   <b>, <br>, <br/>, <p align='left|center|right'>, <textformat ...> (a no-op wrapper),
//   entities &lt; &gt; &amp; &quot; &apos; &nbsp; &#NNN; &#xHH;.
// Tag and attribute names are case-insensitive, values may be quoted either way or
// not at all, unknown tags are dropped with their content kept, whitespace is kept
// and a literal "\n" or "\r" is a line break. A paragraph ends with a line break
// unless it is the last thing in the text.
#include <string>
#include <string_view>

#include "rt/text/format.h"

namespace rt::text {

StyledText parseHtml(std::string_view html, const TextFormat& base);
// HTML that parseHtml reads back to the same text and formats.
std::string toHtml(const StyledText& text);
// Escapes &, <, > and quotes for use in HTML text or attribute values.
std::string escapeHtml(std::string_view utf8);

}  // namespace rt::text
