// The two attribute comments a type's member may carry, read from their
// kept text: the groups "(COMMAND : VALUE : remark)" of an OPC attribute
// comment and the pairs "NAME:value" / NAME:"quoted value" of a record
// attribute comment, as the scan of a list reads them (a command's pieces
// joined without a blank, a value's by one blank; a quoted value's runs of
// white space one blank).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gvl2db {

struct AttributeText {
  std::string name;   // an OPC group's command, or a pair's name
  std::string value;  // its value
};

// The groups of an OPC attribute comment's inside that reach their second colon.
std::vector<AttributeText> read_opc_groups(std::string_view inside);

// The pairs of a record attribute comment's inside.
std::vector<AttributeText> read_record_pairs(std::string_view inside);

}  // namespace gvl2db
