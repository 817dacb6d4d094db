// complete_record: the channel name and the directed record type.
#include "records/record_build.h"

#include "records/channel_name.h"
#include "records/record_type.h"

namespace gvl2db {

BuiltRecord complete_record(FieldTable& instance, Device device, std::string_view name_prefix) {
  BuiltRecord built;
  built.name_derived = derive_channel_name(instance, name_prefix, &built.name_plain);
  built.name_prefixed = built.name_derived && name_prefix.data() != nullptr;
  built.type = direct_record_type(instance, device);
  return built;
}

}  // namespace gvl2db
