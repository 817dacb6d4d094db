// Test helper: a fresh folder under the system's temporary folder, removed
// with everything in it when the helper goes.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gvl2db {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gvl2db-test-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Makes `name`, a character device of the folder's own: (1, 7) is a full
  // disk, (1, 5) endless zero bytes, (1, 3) takes everything. No test aims
  // at the machine's /dev, which a faulty program would harm. Gives false
  // where no usable device can be made (not root, a folder mounted nodev):
  // the caller skips.
  bool make_device(const std::string& name, unsigned major, unsigned minor) const {
    const std::string at = (path / name).string();
    if (geteuid() != 0 || mknod(at.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0) {
      return false;
    }
    const int fd = open(at.c_str(), O_RDWR);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    unlink(at.c_str());
    return false;
  }
  // Writes `text` to the file `name` below the folder, making its folders.
  void write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << text;
  }
};

}  // namespace gvl2db
