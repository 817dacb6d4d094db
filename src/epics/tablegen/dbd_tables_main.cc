// gvl2db_dbd_tables INPUT.dbd OUTPUT.cc: the build's step that reads the
// embedded record definitions, as the program read them at run time before,
// and writes them as constant tables (dbd_tables.h).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "epics/dbd_reader.h"
#include "epics/tablegen/dbd_tables.h"
#include "epics/embedded_dbd.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gvl2db_dbd_tables INPUT.dbd OUTPUT.cc\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "gvl2db_dbd_tables: cannot read %s\n", argv[1]);
    return 1;
  }
  gvl2db::DbdDefinitions definitions;
  std::string error;
  if (!gvl2db::read_dbd_text(text.str(), gvl2db::kEmbeddedDbdName, definitions, error)) {
    std::fputs(error.c_str(), stderr);
    return 1;
  }
  const std::string input(argv[1]);
  const std::string name = input.substr(input.rfind('/') + 1);
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << gvl2db::dbd_tables_source(definitions, name);
    if (!out.flush()) {
      std::fprintf(stderr, "gvl2db_dbd_tables: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "gvl2db_dbd_tables: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
