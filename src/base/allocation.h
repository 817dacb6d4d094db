// Memory the program asks for, and the one place where running out of it
// ends the run.
//
// Under -fno-exceptions a failed allocation of the standard library would
// end the program with an uncaught std::bad_alloc (exit status 134), the
// temporary file of the database left behind. Once
// end_run_when_memory_runs_out has run, every allocation that fails calls
// the run's report instead, which says so, removes what the run made and
// ends it with exit status 1. Only the large blocks of allocate_bytes, whose
// callers report a failure themselves, give null instead.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace gvl2db {

// `bytes` bytes left unset, or null when memory ran out.
inline std::unique_ptr<char[]> allocate_bytes(size_t bytes) {
  const std::new_handler handler = std::set_new_handler(nullptr);
  std::unique_ptr<char[]> block(new (std::nothrow) char[bytes]);
  std::set_new_handler(handler);
  return block;
}

// Sets aside a little memory and makes every later allocation that fails
// call `report`, with that memory given back (so that it may write its
// message), then the queued messages written and the program ended with
// exit status 1. An allocation that fails in `report` itself ends the
// program with "ERROR: Not enough memory. Aborting." alone.
void end_run_when_memory_runs_out(void (*report)());

}  // namespace gvl2db
