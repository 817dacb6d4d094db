// A regular input file mapped into memory in place of being read: the
// kernel hands its pages over as the scan reaches them, with no copy and no
// block of its size to fill first.
//
// The mapping is private (copy on write): the XML blanking writes into it
// and the file stays as it was. After the text come zero bytes: the rest of
// its last page, and one whole page of zero bytes mapped behind it, so that
// the byte after the text is a zero byte whatever the size (a size that is
// a multiple of the page included), as in a text that was read.
//
// A file truncated while the run reads it loses the pages past its new end:
// reading one raises SIGBUS. That ends the run with "ERROR: TwinCAT global
// variables file PATH changed while it was read. Aborting." (exit status 1):
// the handler writes the message lines queued whole and that line, made
// ahead in the run's form, removes the temporary file of the database
// (remove_guarded_temps), so that the old database stays, and ends the
// process. A SIGBUS of anything else does what it would have done, the
// temporary file removed first.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace gvl2db {

struct MappedInput;

// Releases an input's text: a heap block (`mapped` null), or a mapping,
// which then is no longer an input the handler knows.
struct InputRelease {
  MappedInput* mapped = nullptr;
  void operator()(char* text) const;
};
using InputText = std::unique_ptr<char[], InputRelease>;

// Maps the first `size` bytes (at least 1) of the regular file open on `fd`
// as above; `path` names it in the message. Null when it cannot be mapped:
// the file is then read. The message's form (--diagnostics) must be set
// before.
InputText map_input(int fd, size_t size, std::string_view path);

}  // namespace gvl2db
