// Listing a folder of type files, without exceptions.
#include "driver/type_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "driver/plc_project.h"

namespace gvl2db {

// Expands a path into type files and tests whether a file opens, with filesystem errors taken as
// codes and answered by false. A path that is no folder is added whatever its extension; only a
// folder's files are filtered by name.
bool type_files_of(const std::string& path, std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(path, error)) {
    if (!fs::exists(path, error)) return false;
    files.push_back(path);
    return true;
  }
  std::vector<std::string> found;
  fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
  if (error) return false;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return false;
    const fs::path& p = it->path();
    if (is_type_file(p.filename().string()) && it->is_regular_file(error))
      found.push_back(p.string());
  }
  // Directory order is unspecified, so sorting keeps runs repeatable; files already listed keep
  // their places.
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

bool readable_file(const std::string& path) {
  std::error_code error;
  // Tested before opening, because fopen can succeed on a folder.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace gvl2db
