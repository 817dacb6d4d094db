// TwinCAT PLC object files (.TcGVL, .TcPOU): the XML in which TwinCAT 3
// saves each global variable list and program unit. Only the declaration
// text is scanned: the CDATA section of each <Declaration> element.
#pragma once

#include <cstddef>
#include <string_view>

namespace gvl2db {

// Whether `text` is such a file: after a UTF-8 byte order mark and white
// space it begins with "<?xml" or "<TcPlcObject".
bool is_twincat_xml(std::string_view text);

// Turns every byte of the `length` bytes at `text` that lies outside the
// CDATA sections of the <Declaration> elements into a blank, line feeds
// left as they are, so that what the scan reads is the declaration text at
// its place in the file (lines and offsets stay the file's). A section not
// closed runs to the end. A section that follows another at once
// ("]]><![CDATA[", XML's way to hold "]]>") continues its text with nothing
// between: the rest of the text moves up over those 12 bytes, and as many
// blanks end it, so only the columns after it on its line change. Gives the
// number of sections.
int keep_declaration_text(char* text, size_t length);

// The same for the declaration of a program unit alone: only the sections
// of the <Declaration> elements that stand right inside the file's first
// <POU> element are kept, not those of its <Method>, <Property>, <Action>
// or <Transition> elements (nor of a <Get> or <Set> inside them).
int keep_unit_declaration_text(char* text, size_t length);

// The two together, for the scanned text of an input: -1 when it is no
// TwinCAT XML file (and left as it is), else the number of sections kept.
int keep_twincat_declarations(char* text, size_t length);

}  // namespace gvl2db
