// The variables of a PROGRAM, from the TwinCAT POU file (.TcPOU) that
// declares it, made ready to be scanned as a global variable list is:
//
//   PROGRAM MAIN
//   VAR_INPUT  ... END_VAR   kept (also VAR_OUTPUT, VAR, with RETAIN,
//   VAR_TEMP   ... END_VAR   PERSISTENT or CONSTANT after it); every other
//   VAR_IN_OUT ... END_VAR   section blanked whole, its comments too
//
// The program's variables are its instance's: TwinCAT's servers give them
// as MAIN.nCount. A VAR_TEMP variable lives only while the program runs a
// cycle, a VAR_IN_OUT or VAR_EXTERNAL one is another variable's reference,
// and VAR_STAT, VAR_INST and the rest are no part of the instance.
#pragma once

#include <cstddef>
#include <string>

namespace gvl2db {

// Keeps, of the `length` bytes at `text` (a TwinCAT XML file), only the
// declaration of its POU element itself (keep_unit_declaration_text), when
// that declaration is a PROGRAM's: its words "PROGRAM NAME" and the sections
// not kept are turned into blanks, line feeds left as they are, so lines and
// offsets stay the file's. Gives NAME; empty when the file is no TwinCAT
// XML or its POU is no PROGRAM (a function block, a function, an
// interface, or a PROGRAM without its name), and the text is then no
// program's to scan.
std::string keep_program_variables(char* text, size_t length);

}  // namespace gvl2db
