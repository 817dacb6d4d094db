// Keeping the standard descriptors from being taken by the run's own files.
#include "base/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace gvl2db {
namespace {

bool closed_at_start[3];

// The descriptor a standard path names: 0 to 2, or -1.
int standard_descriptor_of(const char* path) {
  static constexpr struct {
    const char* path;
    int fd;
  } kNames[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
  for (const auto& n : kNames) {
    if (std::strcmp(path, n.path) == 0) return n.fd;
  }
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(path, prefix, n) == 0 && path[n] >= '0' && path[n] <= '2' &&
        path[n + 1] == '\0') {
      return path[n] - '0';
    }
  }
  return -1;
}

}  // namespace

void reserve_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed_at_start[fd] = true;
    // The lowest free descriptor is `fd`: those below it are open by now.
    int got = open("/dev/null", O_RDWR);
    if (got < 0) got = open("/", O_RDONLY | O_DIRECTORY);
    if (got >= 0 && got != fd) {
      dup2(got, fd);
      close(got);
    }
  }
}

bool standard_descriptor_closed(int fd) {
  return fd >= 0 && fd <= 2 && closed_at_start[fd];
}

bool names_closed_standard_descriptor(const char* path, int dash_fd) {
  const int fd = std::strcmp(path, "-") == 0 ? dash_fd : standard_descriptor_of(path);
  return standard_descriptor_closed(fd);
}

}  // namespace gvl2db
