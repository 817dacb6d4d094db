// Opening a file that another file names (a PLC project's items, a record
// definition file's includes): such a name is not the user's own choice on
// the command line, and a FIFO or a device there would hang the run or never
// end. It is opened without blocking and read only when it is a regular
// file.
#pragma once

#include <sys/stat.h>

#include <cstdio>

namespace gvl2db {

enum class NamedFileResult { kOk, kCannotOpen, kNotRegular };

// Opens `path` for reading (binary): kOk with `file` the open stream and
// `st` its status; kCannotOpen when it cannot be opened; kNotRegular, the
// file closed again, when it is a FIFO, a device, a socket or a folder.
NamedFileResult open_named_file(const char* path, std::FILE*& file, struct stat& st);

}  // namespace gvl2db
