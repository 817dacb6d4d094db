// Memory the program asks for, and the one place where running out of it
// ends the run.
//
// Under -fno-exceptions a failed allocation of the standard library would
// end the program with an uncaught std::bad_alloc (exit status 134), the
// temporary file of the database left behind. Once
// end_run_when_memory_runs_out has run, every allocation that fails calls
// the run's report instead, which says so, removes what the run made and
// ends it with exit status 1. Only the large blocks of allocate_bytes, whose
// callers report a failure themselves, give null instead. Every heap object
// or array of the program that may be large comes from here; nothing else
// writes new (std::nothrow).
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
  const std::new_handler handler = std::set_new_handler(nullptr);
  std::unique_ptr<char[]> block = allocate_array<char>(bytes);
  std::set_new_handler(handler);
  return block;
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

// Sets aside a little memory and makes every later allocation that fails
// call `report`, with that memory given back (so that it may write its
// message), then the queued messages written and the program ended with
// exit status 1. An allocation that fails in `report` itself ends the
// program with "ERROR: Not enough memory. Aborting." alone.
void end_run_when_memory_runs_out(void (*report)());

}  // namespace gvl2db
