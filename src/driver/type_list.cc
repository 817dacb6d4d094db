// Printing the run's types.
#include "driver/type_list.h"

#include <cstdio>
#include <string>

#include "types/member_walk.h"

namespace gvl2db {

// Builds the whole list in one string, a line per type in table order, and writes it at the end.
int print_type_list(const TypeTable& types) {
  std::string out;
  for (const auto& type : types.types) {
    TypeSpec spec;
    spec.name = type->name;
    // The visitor does nothing, as only the count of records is wanted.
    const WalkResult counted =
        walk_members(types, spec, type->name, {}, {.quiet = true}, [](const MemberLeaf&) {});
    out += type->name;
    out += '\t';
    out += kind_name(type->kind);
    out += '\t';
    out += type->place.fixed.file;
    out += ':';
    out += std::to_string(type->place.fixed.line);
    out += '\t';
    out += std::to_string(counted.records);
    if (type->kind == TypeKind::kEnum && type->values_read) {
      // The components and their values: "Off=0 Auto=1".
      char separator = '\t';
      for (const EnumComponent& c : type->components) {
        out += separator;
        out += c.name;
        out += '=';
        out += std::to_string(c.value);
        separator = ' ';
      }
    }
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Flushing brings out errors of buffered output, such as a full disk.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace gvl2db
