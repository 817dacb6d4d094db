// The files a --types PATH names: the file itself, or every .TcDUT and
// .TcPOU file in the folder and the folders below it, in the order of their
// paths.
#pragma once

#include <string>
#include <vector>

namespace gvl2db {

// Adds the files `path` names to `files`. false when it names nothing that
// can be read (no such file or folder, or a folder that cannot be listed).
bool type_files_of(const std::string& path, std::vector<std::string>& files);

// Whether `path` is a regular file (or a link to one) that can be opened.
bool readable_file(const std::string& path);

}  // namespace gvl2db
