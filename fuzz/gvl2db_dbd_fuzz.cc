// libFuzzer target: the .dbd reader on arbitrary bytes, with its property
// (see tests/dbd_check.h). Any crash, sanitizer report or broken property is
// a finding. Every '/' of an input is read as '_', so that no include
// reaches outside the folder of the check's files (a device, the standard
// input).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dbd_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::replace(bytes.begin(), bytes.end(), '/', '_');
  std::string fault = gvl2db::read_dbd_and_check(bytes);
  if (!fault.empty()) {
    std::fprintf(stderr, "gvl2db_dbd_fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
