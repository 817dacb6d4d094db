// The database file, replaced whole or not at all.
//
// A regular file (or one not there yet) is written as a new temporary file
// in its directory, which commit_output_file renames over it once every
// byte is written and the file closed; abandon_output_file removes it and
// leaves the old file as it was. Where the file system allows it, the
// temporary file has no name while it is written (O_TMPFILE): the commit
// links it to `.NAME.XXXXXX` and renames it over the old file at once, so
// that even a kill that nothing can catch (SIGKILL, the out-of-memory
// killer, the signals the C library keeps) leaves no file behind but in
// that last instant. A symbolic link keeps pointing where it did: the file
// it points to is the one replaced; a link that the kernel's rule for
// sticky folders forbids to follow (see open_output_file) is refused. Outputs that are not
// regular files (a device, a FIFO, a terminal) are written directly, and
// "-" is the standard output. A path to the file the standard output or
// error writes to (/dev/stdout, /dev/fd/2, the shell's log file), or
// /dev/fd/N and /proc/self/fd/N for any open descriptor N, is written
// through that descriptor, at its offset, and never replaced.
#pragma once

#include <cstdio>
#include <string>

namespace gvl2db {

struct OutputFile {
  std::FILE* file = nullptr;
  bool standard_output = false;  // "-": flushed at the end, never closed
  bool unnamed = false;          // the temporary file gets temp_path only at the commit
  bool link_refused = false;  // not opened: another user's link in a sticky folder is on the path
  std::string temp_path;      // the file being written; empty when written directly
  std::string final_path;     // where the temporary file goes
  int guard = -1;             // the slot of the signal guard that removes the named temporary file
};

// How the temporary file is made: unnamed where the file system allows it
// (else named, as mkstemp makes it), or named from the start.
enum class TempFile { kUnnamed, kNamed };

// Whether `input_path` and `output_path` ("-": the standard input and the
// standard output) name one regular file, by device and inode: the run
// would replace its own input.
bool same_file(const char* input_path, const char* output_path);

// Opens the output for `path` (see above) and gives its stream, or null
// when it cannot be created or opened, is a file the user may not write, or
// is reached through a symbolic link, in any component of the path, that
// stands in a folder with the sticky and others-write bits and is owned by
// neither the effective user nor the folder's owner (the kernel's rule,
// kept whatever the system's setting). The replaced file's permission bits
// carry over, and its owner and group where the process may set them; a new
// file gets 0666 less the umask. While a named temporary file exists, a
// signal that ends the program removes it first.
std::FILE* open_output_file(const char* path, OutputFile& out, TempFile form = TempFile::kUnnamed);

// Closes the stream and puts the temporary file in place of the output.
// Gives false when anything of it fails; the temporary file is then removed
// and the output left as it was.
bool commit_output_file(OutputFile& out);

// Closes the stream and removes the temporary file: the output stays as it
// was before the run (written directly, it keeps what was written).
void abandon_output_file(OutputFile& out);

// Removes every named temporary file that the signal guard holds, for a
// signal handler of the program's own that ends the run. Async-signal-safe.
void remove_guarded_temps();

}  // namespace gvl2db
