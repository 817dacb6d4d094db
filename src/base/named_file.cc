// Opening a file named inside another file: without blocking, and only when
// it is a regular file.
#include "base/named_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace gvl2db {

NamedFileResult open_named_file(const char* path, std::FILE*& file, struct stat& st) {
  file = nullptr;
  // O_NONBLOCK: a FIFO without a writer opens at once, to be refused.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return NamedFileResult::kCannotOpen;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return NamedFileResult::kCannotOpen;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return NamedFileResult::kNotRegular;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      (file = fdopen(fd, "rb")) == nullptr) {
    close(fd);
    return NamedFileResult::kCannotOpen;
  }
  return NamedFileResult::kOk;
}

}  // namespace gvl2db
