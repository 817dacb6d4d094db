// The record definitions compiled into the program: EPICS base 7.0's
// definitions of the eighteen record types gvl2db writes and of their menus,
// the OPC device support's device lines (opc and opcRaw) for the twelve it
// serves and the OPC UA device support's (OPCUA) for all eighteen
// (epics-base-7.0.dbd beside this file, under EPICS base's license in
// EPICS-LICENSE). They are read with the same reader as a --dbd file.
#pragma once

#include <string_view>

namespace gvl2db {

// The text of epics-base-7.0.dbd, and the name messages give it.
std::string_view embedded_dbd_text();
inline constexpr const char kEmbeddedDbdName[] = "(built-in EPICS base 7.0 definitions)";

}  // namespace gvl2db
