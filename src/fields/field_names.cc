// The two fixed lists of field names: those set_field refuses, and the known
// EPICS fields it accepts without a warning.
#include <algorithm>
#include <array>
#include <string_view>

#include "fields/field_table.h"

namespace gvl2db {
namespace {

// SCAN, INP and DOL are written by the database writer itself; VAL, RVAL and
// INIT must never come from the input. The empty name heads the list.
constexpr std::array<std::string_view, 7> kForbidden = {"",    "SCAN", "DOL", "INP",
                                                        "VAL", "RVAL", "INIT"};

constexpr std::array<std::string_view, 85> kKnown = {
    "NAME", "TYPE", "READONLY", "OPC",  "DTYP", "TSE",  "PINI", "EGU",  "DESC", "HOPR", "LOPR",
    "DRVH", "DRVL", "ONAM",     "ZNAM", "LINR", "EGUF", "EGUL", "AOFF", "ASLO", "ESLO", "SMOO",
    "PREC", "HIHI", "LOLO",     "HIGH", "LOW",  "HHSV", "LLSV", "HSV",  "LSV",  "HYST", "ZSV",
    "OSV",  "COSV", "IVOA",     "IVOV", "ZRVL", "ONVL", "TWVL", "THVL", "FRVL", "FVVL", "SXVL",
    "SVVL", "EIVL", "NIVL",     "TEVL", "ELVL", "TVVL", "TTVL", "FTVL", "FFVL", "ZRST", "ONST",
    "TWST", "THST", "FRST",     "FVST", "SXST", "SVST", "EIST", "NIST", "TEST", "ELST", "TVST",
    "TTST", "FTST", "FFST",     "UNSV", "ONSV", "TWSV", "THSV", "FRSV", "FVSV", "SXSV", "SVSV",
    "EISV", "NISV", "TESV",     "ELSV", "TVSV", "TTSV", "FTSV", "FFSV"};

// set_field runs on every pair and property, so the known list is searched
// through a sorted copy rather than entry by entry.
constexpr std::array<std::string_view, 85> sorted_known() {
  std::array<std::string_view, 85> s = kKnown;
  std::sort(s.begin(), s.end());
  return s;
}
constexpr std::array<std::string_view, 85> kKnownSorted = sorted_known();

}  // namespace

bool is_forbidden_field_name(const char* upper_name) {
  std::string_view name(upper_name);
  return std::find(kForbidden.begin(), kForbidden.end(), name) != kForbidden.end();
}

bool is_known_field_name(const char* upper_name) {
  return std::binary_search(kKnownSorted.begin(), kKnownSorted.end(), std::string_view(upper_name));
}

}  // namespace gvl2db
