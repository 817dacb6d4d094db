// The attribute a TwinCAT 3 pragma outside comments gives:
//   {attribute 'NAME'} or {attribute 'NAME' := 'VALUE'}
// the word "attribute" in any letter case, the name and the value in single
// or double quotes, '$' escaping the byte after it, blanks between them. The
// reader reads it and hands the builder the name and the value, as written
// and with the IEC escapes of a string ($$ $' $" $L $N $R $T $P and $hh)
// resolved.
#pragma once

#include <string>
#include <string_view>

namespace gvl2db {

struct PragmaAttribute {
  std::string_view name;     // as written between its quotes
  std::string_view written;  // the value as written (empty, not null, without one)
  std::string_view value;    // the value its escapes stand for
};

// Reads the pragma from its "{" at `begin` to `end` (past its "}", when it
// has one) into `a`; `room` holds the value when its escapes change it.
// Gives false when the pragma is no attribute.
bool read_pragma_attribute(const char* begin, const char* end, std::string& room,
                           PragmaAttribute& a);

// The text the IEC escapes of a string value stand for, made in `room`
// where they change it.
std::string_view unescaped_value(std::string_view text, std::string& room);

}  // namespace gvl2db
