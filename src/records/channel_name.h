// Channel names: X1ABC_Rest becomes X1:ABC-REST, the naming convention
// checks, and the names (channel names and aliases) EPICS cannot create.
#pragma once

#include <string_view>

#include "fields/field_table.h"
#include "records/channel_names.h"

namespace gvl2db {

// Derives NAME (slot 0) from the PLC variable name (OPC, slot 3) when NAME
// is empty: leading '_' dropped, ':' after two characters, the third
// character after it '-' when it was '_', upper case; or, with a `prefix`
// (not a null view: --name-prefix), the prefix and the variable name as
// declared (cut to 100 characters). Gives whether it did. With `plain`, it
// tells what it saw of the bytes as it made the name without a prefix:
// whether every byte of the variable name (without its leading '_') is a
// letter, digit or '_', and in NAME. Such a NAME holds no byte a channel
// name refuses, and the naming convention finds no character to refuse in
// it: the checks given that (NamingRules::name_plain, check_channel_name)
// need not walk it again, while NAME and OPC stay as they are.
bool derive_channel_name(FieldTable& record, std::string_view prefix = {}, bool* plain = nullptr);

// How check_naming_convention judges a record.
struct NamingRules {
  bool derived = false;     // NAME came from the variable name
  bool length_rule = true;  // the variable name may have at most 28 characters
  bool prefixed = false;    // NAME is a --name-prefix and the variable name as declared
  bool name_plain = false;  // derive_channel_name saw only plain bytes
};

// Checks the channel name against the naming convention: a site prefix (a
// warning only; a NAME that begins with a macro reference passes), and the
// variable name (without its leading '_' when NAME was derived) no longer
// than 28 characters (where the rules keep the length rule) and, past the
// prefix, of letters, digits and '_'. A prefixed name has no site prefix to
// judge and no length rule, and all of the variable name is judged for its
// characters. Gives false when the record is refused.
bool check_naming_convention(const FieldTable& record, const NamingRules& rules);

// Refuses, each with its own error, a channel name that is empty, holds a
// character the loader refuses, or is longer than 60 characters;
// `name_plain` as in NamingRules.
bool check_channel_name(const FieldTable& record, bool name_plain = false);

// Checks an alias of the record `channel` as a channel name is checked (the
// characters, macro references allowed, 60 characters), and against the
// channel names and aliases in `names` (unless it is null): each refusal has
// its own error naming the alias and the record, pointing where `about`
// says. Gives false when refused.
bool check_alias(std::string_view alias, std::string_view channel, const ChannelNames* names,
                 const MessageSource& about = {});

}  // namespace gvl2db
