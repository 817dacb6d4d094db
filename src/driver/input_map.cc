// Private mappings of input files, and the SIGBUS handler that tells a
// file truncated under the run from any other fault.
#include "driver/input_map.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

#include "base/messages.h"
#include "driver/output_file.h"

namespace gvl2db {

// One mapped input: the pages it spans (the zero page after the text
// included), and the line that says it changed.
struct MappedInput {
  char* start = nullptr;
  size_t span = 0;
  std::string message;
  MappedInput* next = nullptr;
};

namespace {

// The inputs mapped now. Changed only by map_input and the release, which
// touch no mapped page, so that the SIGBUS of a page (raised by the very
// instruction that reads it) always finds the list whole.
std::atomic<MappedInput*> mapped_inputs{nullptr};
bool handler_set = false;

bool within(const MappedInput& m, const void* at) {
  const char* p = static_cast<const char*>(at);
  return p >= m.start && p < m.start + m.span;
}

extern "C" void input_changed(int sig, siginfo_t* info, void*) {
  // si_code > 0: the kernel's own, for a page that was read; a SIGBUS sent
  // by kill() or raise() has none.
  if (info != nullptr && info->si_code > 0) {
    for (const MappedInput* m = mapped_inputs.load(); m != nullptr; m = m->next) {
      if (!within(*m, info->si_addr)) continue;
      remove_guarded_temps();
      write_said_messages(m->message);
      _exit(1);
    }
  }
  // Not an input's: what the signal does by default (a fault comes again
  // when the handler returns), with no temporary file left behind.
  remove_guarded_temps();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  raise(sig);
}

// Set once, at the first mapping, and kept: the signal guard of the output
// file leaves a signal with a handler to it (see guard_temp).
void set_handler() {
  if (handler_set) return;
  struct sigaction action {};
  action.sa_sigaction = input_changed;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  handler_set = sigaction(SIGBUS, &action, nullptr) == 0;
}

}  // namespace

void InputRelease::operator()(char* text) const {
  if (mapped == nullptr) {
    delete[] text;
    return;
  }
  MappedInput* head = mapped_inputs.load();
  if (head == mapped) {
    mapped_inputs.store(mapped->next);
  } else {
    while (head->next != mapped) head = head->next;
    head->next = mapped->next;
  }
  munmap(mapped->start, mapped->span);
  delete mapped;
}

InputText map_input(int fd, size_t size, std::string_view path) {
  const long page_size = sysconf(_SC_PAGESIZE);
  if (size == 0 || page_size <= 0) return nullptr;
  const size_t page = static_cast<size_t>(page_size);
  const size_t file_pages = (size + page - 1) / page * page;
  // The whole span first, as zero pages: the file is mapped over its start,
  // and the page after it stays a zero page.
  const size_t span = file_pages + page;
  void* area = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  if (mmap(area, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
    munmap(area, span);
    return nullptr;
  }
  set_handler();
  if (!handler_set) {
    munmap(area, span);
    return nullptr;
  }
  MappedInput* mapped = std::make_unique<MappedInput>().release();  // the release deletes it
  mapped->start = static_cast<char*>(area);
  mapped->span = span;
  mapped->message = message_line(
      "ERROR: TwinCAT global variables file %s changed while it was read. Aborting.\n",
      PathText{path});
  mapped->next = mapped_inputs.load();
  mapped_inputs.store(mapped);
  InputText text(mapped->start, InputRelease{mapped});
  // The byte after the text is written, not only found zero: the last page
  // becomes the run's own, so that a file that grows under the run cannot
  // take the zero byte away.
  text[size] = '\0';
  return text;
}

}  // namespace gvl2db
