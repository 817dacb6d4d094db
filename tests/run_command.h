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

// The EPICS loader (EPICS base's dbLoadRecords and iocInit): the program
// that EPICS_DBCHECK names, else ../shared/epics/dbcheck beside the source
// tree. EPICS's expanded definitions epics-7.0-opc.dbd lie beside it.
inline std::filesystem::path epics_loader() {
  if (epics_loader_named()) return std::getenv("EPICS_DBCHECK");
  return std::filesystem::path(GVL2DB_SOURCE_DIR) / ".." / "shared" / "epics" / "dbcheck";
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
