// Channel names: X1ABC_Rest becomes X1:ABC-REST, the naming convention
// checks, and the names (channel names and aliases) EPICS cannot create.
#pragma once

#include <string_view>

#include "fields/field_table.h"
#include "records/channel_names.h"

namespace gvl2db {

// Derives NAME (slot 0) from the PLC variable name (OPC, slot 3) when NAME
// is empty: leading '_' dropped, ':' after two characters, the third
// character after it '-' when it was '_', upper case. Gives whether it did.
bool derive_channel_name(FieldTable& record);

// Checks the channel name against the naming convention: a site prefix
// (a warning only), and the variable name (without its leading '_' when
// `derived` says NAME came from it) no longer than 28 characters (unless
// `length_rule` is false) and, past the prefix, of letters, digits and '_'.
// Gives false when the record is refused.
bool check_naming_convention(const FieldTable& record, bool derived, bool length_rule = true);

// Refuses, each with its own error, a channel name that is empty, holds a
// character the loader refuses, or is longer than 60 characters.
bool check_channel_name(const FieldTable& record);

// Checks an alias of the record `channel` as a channel name is checked (the
// characters, macro references allowed, 60 characters), and against the
// channel names and aliases in `names` (unless it is null): each refusal has
// its own error naming the alias and the record, pointing where `about`
// says. Gives false when refused.
bool check_alias(std::string_view alias, std::string_view channel, const ChannelNames* names,
                 const MessageSource& about = {});

}  // namespace gvl2db
