// A text the reader holds: a slice of the input whose end may not be known
// yet.
#pragma once

#include <cstddef>
#include <string_view>

namespace gvl2db {

// None, open (its end not yet known), or ended.
struct HeldText {
  const char* start = nullptr;  // null: none held
  const char* end = nullptr;    // null while open
  bool held() const { return start != nullptr; }
  std::string_view view() const {
    return std::string_view(start, static_cast<size_t>(end - start));
  }
};

}  // namespace gvl2db
