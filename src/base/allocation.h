// Memory that the program asks for without exceptions: a failed allocation
// gives null, which the caller reports, where the standard library's
// make_unique forms would end the program under -fno-exceptions. Every heap
// object or array of the program that may be large comes from here; nothing
// else writes new (std::nothrow).
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace gvl2db {

// `count` elements of T, default-initialised (a number is left unset), or
// null when memory ran out.
template <typename T>
std::unique_ptr<T[]> allocate_array(size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// `bytes` bytes left unset, or null when memory ran out.
inline std::unique_ptr<char[]> allocate_bytes(size_t bytes) {
  return allocate_array<char>(bytes);
}

// One T, default-initialised (its members without an initialiser left
// unset), or null when memory ran out.
template <typename T>
std::unique_ptr<T> allocate_object() {
  return std::unique_ptr<T>(new (std::nothrow) T);
}

// The same into `object` in place, when it holds none; false when memory
// ran out. For a caller on the way of every record: no owner passes through
// its stack frame, which would cost the frame a stack guard on every call.
template <typename T>
bool allocate_if_none(std::unique_ptr<T>& object) {
  if (object == nullptr) object.reset(new (std::nothrow) T);
  return object != nullptr;
}

}  // namespace gvl2db
