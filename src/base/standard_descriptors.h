// The standard input, output and error descriptors (0, 1 and 2) of a run
// started with one of them closed (`2>&-`). Every file the run opens takes
// the lowest free descriptor, so the database's temporary file could become
// descriptor 2 and receive the messages. They are opened on /dev/null at
// the start instead; what was meant for a closed one stays refused.
#pragma once

namespace gvl2db {

// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null (on
// the root folder, read only, where there is no /dev/null), and remembers
// that it was closed. Runs first, before any file is opened.
void reserve_standard_descriptors();

// Whether descriptor `fd` (0, 1 or 2) was closed when the run started.
bool standard_descriptor_closed(int fd);

// Whether `path` names a standard descriptor that was closed when the run
// started: "-" for `dash_fd` (the standard input for an input, the standard
// output for the output), /dev/stdin, /dev/stdout, /dev/stderr, and
// /dev/fd/N, /proc/self/fd/N or /proc/thread-self/fd/N for N of 0 to 2.
// Such a path reaches the reserved descriptor, where nothing the user meant
// is found.
bool names_closed_standard_descriptor(const char* path, int dash_fd);

}  // namespace gvl2db
