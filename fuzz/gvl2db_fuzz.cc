// libFuzzer target: the whole scan on arbitrary bytes, with the output
// checked by the independent database reader (see tests/scan_check.h).
// Any crash, sanitizer report or broken property is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scan_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault =
      gvl2db::scan_and_check(std::string(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "gvl2db_fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
