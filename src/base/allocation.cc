// The handler of failed allocations: the run's report, then exit status 1.
#include "base/allocation.h"

#include <unistd.h>

#include "base/messages.h"

namespace gvl2db {
namespace {

constexpr size_t kSpareBytes = 256 * 1024;

void (*run_report)() = nullptr;
char* spare = nullptr;
bool reporting = false;

void when_memory_runs_out() {
  if (reporting) {
    static const char kLast[] = "ERROR: Not enough memory. Aborting.\n";
    if (write(STDERR_FILENO, kLast, sizeof kLast - 1) < 0) {
      // Nothing more can be said.
    }
    _exit(1);
  }
  reporting = true;
  delete[] spare;
  spare = nullptr;
  // The queued messages first: the report's own then goes into the room
  // they leave.
  flush_messages();
  if (run_report != nullptr) run_report();
  flush_messages();
  _exit(1);
}

}  // namespace

void end_run_when_memory_runs_out(void (*report)()) {
  run_report = report;
  if (spare == nullptr) spare = new char[kSpareBytes];
  std::set_new_handler(when_memory_runs_out);
}

}  // namespace gvl2db
