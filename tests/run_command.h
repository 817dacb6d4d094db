// Test helpers for running commands: the real gvl2db binary (as "$GVL2DB"),
// and the EPICS loader, in a folder, with their output captured.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gvl2db {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Whether the environment variable EPICS_DBCHECK names the EPICS loader.
inline bool epics_loader_named() {
  const char* set = std::getenv("EPICS_DBCHECK");
  return set != nullptr && set[0] != '\0';
}

// The folder ../shared/epics beside the source tree, which holds the EPICS
// loader and EPICS's expanded definitions.
inline std::filesystem::path shared_epics() {
  return std::filesystem::path(GVL2DB_SOURCE_DIR) / ".." / "shared" / "epics";
}

// The EPICS loader (EPICS base's dbLoadRecords and iocInit): the program
// that EPICS_DBCHECK names, else dbcheck in shared_epics().
inline std::filesystem::path epics_loader() {
  if (epics_loader_named()) return std::getenv("EPICS_DBCHECK");
  return shared_epics() / "dbcheck";
}

// EPICS's expanded definitions epics-7.0-opc.dbd: beside the loader, else in
// shared_epics() (a copy of the loader alone may be named). The path beside
// the loader when neither is there.
inline std::filesystem::path epics_definitions() {
  const std::filesystem::path beside = epics_loader().parent_path() / "epics-7.0-opc.dbd";
  const std::filesystem::path shared = shared_epics() / "epics-7.0-opc.dbd";
  return std::filesystem::exists(beside) || !std::filesystem::exists(shared) ? beside : shared;
}

struct RunResult {
  std::string out, err;
  int status = -1;
};

// Runs the shell command `command` in `dir`, where "$GVL2DB" names the
// binary under test.
inline RunResult run_in(const std::filesystem::path& dir, const std::string& command) {
  std::string line = "cd " + shell_quote(dir.string()) +
                     " && GVL2DB=" + shell_quote(GVL2DB_BINARY) + " && (" + command +
                     ") >.stdout 2>.stderr";
  int raw = std::system(("sh -c " + shell_quote(line)).c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file(dir / ".stdout");
  r.err = read_file(dir / ".stderr");
  std::filesystem::remove(dir / ".stdout");
  std::filesystem::remove(dir / ".stderr");
  return r;
}

}  // namespace gvl2db
