// Memory that the program asks for without exceptions: a failed allocation
// gives null, which the caller reports, where the standard library's
// make_unique forms would end the program under -fno-exceptions.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace gvl2db {

// `bytes` bytes left unset, or null when memory ran out.
inline std::unique_ptr<char[]> allocate_bytes(size_t bytes) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[bytes]);
}

}  // namespace gvl2db
