// The .dbd reader's property; see dbd_check.h.
#include "dbd_check.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

// The folder, made once per process and removed when it ends.
struct IncludeFolder {
  // Stays empty when the folder cannot be made; the destructor and read_dbd_and_check test for
  // that.
  fs::path path;
  std::uintmax_t bytes = 0;  // of all its files
  IncludeFolder() {
    std::string tmpl = (fs::temp_directory_path() / "gvl2db-dbd-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `tmpl` is the real path afterwards.
    if (mkdtemp(tmpl.data()) == nullptr) return;
    path = tmpl;
    // Each file includes the others twice, by two paths, also inside a body.
    const std::pair<const char*, const char*> files[] = {
        {"a.dbd",
         "include \"b.dbd\"\ninclude \"./b.dbd\"\ninclude \"c.dbd\"\n"
         "menu(ma) { choice(ma0, \"A\") include \"d.dbd\" include \"d.dbd\" }\n"},
        {"b.dbd", "include \"c.dbd\"\ninclude \"c.dbd\"\ninclude \"a.dbd\"\ninclude \"b.dbd\"\n"},
        {"c.dbd",
         "include \"a.dbd\"\ninclude \"b.dbd\"\nmenu(mc) { choice(mc0, \"C\") }\n"
         "recordtype(rc) {\n%int x;\n field(VAL, DBF_MENU) { menu(mc) }\n"
         " include \"e.dbd\"\n include \"e.dbd\"\n}\n"},
        {"d.dbd", "choice(md0, \"D\")\nchoice(md1, \"E\")\n"},
        {"e.dbd", "field(EGU, DBF_STRING) { size(16) }\nfield(DESC, DBF_STRING) { size(41) }\n"},
    };
    for (const auto& [name, text] : files) {
      // The temporary stream is closed at the end of this statement, so the size taken next counts
      // the whole text.
      std::ofstream(path / name, std::ios::binary) << text;
      bytes += fs::file_size(path / name);
    }
  }
  ~IncludeFolder() {
    // The error_code form keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

const IncludeFolder& include_folder() {
  // Built on the first call and shared by all later ones, so repeated checks do not write the
  // files again.
  static const IncludeFolder folder;
  return folder;
}

struct Read {
  bool ok = false;
  std::string error;
  DbdDefinitions definitions;
};

// Starts from empty definitions each time, so nothing carries over between the two reads that are
// compared.
Read read_once(const std::string& bytes, const std::string& name) {
  Read r;
  r.ok = read_dbd_text(bytes, name.c_str(), r.definitions, r.error);
  return r;
}

bool same_field(const DbdField& p, const DbdField& q) {
  return p.name == q.name && p.type == q.type && p.size == q.size && p.menu == q.menu;
}

// One line "ERROR: ... .\n", without a control byte but for its line feed.
std::string bad_refusal(const std::string& error) {
  if (error.rfind("ERROR: ", 0) != 0) return "the refusal does not start with \"ERROR: \"";
  // 9 is the length of "ERROR: " plus ".\n", so the start and the end cannot share characters.
  if (error.size() < 9 || error.compare(error.size() - 2, 2, ".\n") != 0) {
    return "the refusal does not end with \".\\n\"";
  }
  // Stops before the final line feed; any earlier one counts as a control byte, which is what
  // holds the refusal to a single line.
  for (size_t i = 0; i + 1 < error.size(); ++i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would pass
    // for control bytes.
    const unsigned char c = static_cast<unsigned char>(error[i]);
    if (c < 0x20 || c == 0x7f) return "the refusal holds a raw control byte";
  }
  return "";
}

// Every file read once, and no more bytes than the folder holds.
std::string unbounded_reads(const DbdDefinitions& d, const IncludeFolder& folder) {
  // Files are told apart by device and inode, not by path: "b.dbd" and "./b.dbd" are one file and
  // may appear once between them.
  std::set<std::pair<dev_t, ino_t>> seen;
  std::uintmax_t bytes = 0;
  for (const std::string& f : d.files) {
    struct stat st;
    // input.dbd exists only as a name and is not on the disk, so listing it among the files read
    // would fail here.
    if (stat(f.c_str(), &st) != 0) return "a file read is not there: " + f;
    if (!seen.emplace(st.st_dev, st.st_ino).second) return "a file was read twice: " + f;
    bytes += static_cast<std::uintmax_t>(st.st_size);
  }
  if (bytes > folder.bytes) return "more bytes were read than the included files hold";
  return "";
}

}  // namespace

// Reads the bytes twice under one name inside the folder, so that relative includes find its
// files. The first result is checked by itself, then the second is compared with it. The checks
// stop at the first that fails, and its text is the result.
std::string read_dbd_and_check(const std::string& bytes) {
  const IncludeFolder& folder = include_folder();
  if (folder.path.empty()) return "no folder for the included files";
  const std::string name = (folder.path / "input.dbd").string();
  Read first = read_once(bytes, name);
  // Success must come with an empty message and a refusal with one; equal values here mean that
  // they agree.
  if (first.ok != first.error.empty()) return "the result and the message disagree";
  if (!first.ok) {
    if (std::string bad = bad_refusal(first.error); !bad.empty()) return bad + ": " + first.error;
  }
  // Done for refused input as well, since files may have been read before the refusal.
  if (std::string bad = unbounded_reads(first.definitions, folder); !bad.empty()) return bad;
  Read second = read_once(bytes, name);
  if (second.ok != first.ok || second.error != first.error) {
    return "a second read gives another result: " + second.error;
  }
  if (std::string d = definitions_difference(first.definitions, second.definitions); !d.empty()) {
    return "a second read gives other definitions: " + d;
  }
  return "";
}

// Goes from the files to the menus, the record types and their index, and names the first thing
// that differs. Order counts throughout: the same menus in another order are a difference.
std::string definitions_difference(const DbdDefinitions& a, const DbdDefinitions& b) {
  if (a.files != b.files) return "the files read";
  if (a.any_device != b.any_device) return "whether a device line was read";
  // The sizes are compared before the loop, so indexing b by a's positions stays in range. The
  // record types below follow the same pattern.
  if (a.menus.size() != b.menus.size()) return "the number of menus";
  for (size_t i = 0; i < a.menus.size(); ++i) {
    const DbdMenu& x = a.menus[i];
    const DbdMenu& y = b.menus[i];
    if (x.name != y.name || !std::ranges::equal(x.choices, y.choices) ||
        !std::ranges::equal(x.sorted, y.sorted)) {
      return "menu " + std::string(x.name);
    }
  }
  if (a.record_types.size() != b.record_types.size()) return "the number of record types";
  for (size_t i = 0; i < a.record_types.size(); ++i) {
    const DbdRecordType& x = a.record_types[i];
    const DbdRecordType& y = b.record_types[i];
    // Fields are compared through same_field, by name, type, size and menu; devices use their own
    // ==.
    if (x.name != y.name || !std::ranges::equal(x.fields, y.fields, same_field) ||
        !std::ranges::equal(x.devices, y.devices)) {
      return "record type " + std::string(x.name);
    }
  }
  if (!std::ranges::equal(a.type_order, b.type_order)) return "the order of the record types";
  return "";
}

}  // namespace gvl2db
