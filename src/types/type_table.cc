// The run's type table: lookup ignoring letter case, the "defined twice"
// error, constants and array bounds.
#include "types/type_table.h"

#include <string>

#include "base/ascii.h"

namespace gvl2db {
namespace {

// Stores and finds the types and constants of a run under upper-cased names, so lookup ignores
// letter case while the stored definitions keep their spelling. `types` owns the definitions and
// by_name points into them, so an entry must not leave `types` while its key remains. For both
// types and constants the first of a name wins, but only a repeated type is reported. bound_value
// builds on find_constant to turn a bound into a number.
std::string upper_key(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = ascii_upper(c);
  return key;
}

}  // namespace

std::string_view keep_file_name(TypeTable& table, std::string_view name) {
  for (const auto& file : table.files) {
    if (*file == name) return *file;
  }
  // Each name has its own heap string, so views given out earlier stay valid when the vector
  // grows.
  table.files.push_back(std::make_unique<std::string>(name));
  return *table.files.back();
}

void add_type(TypeTable& table, std::unique_ptr<TypeDef> type) {
  const std::string key = upper_key(type->name);
  const auto found = table.by_name.find(key);
  if (found != table.by_name.end()) {
    const FilePlace& first = found->second->place.fixed;
    report_at({.in_file = &type->place.fixed},
              check_error(
                  "ERROR: Type %s is defined twice: first at %s:%lld, again at %s:%lld; the first "
                  "definition is used.\n"),
              std::string_view(type->name), PathText{first.file}, first.line,
              PathText{type->place.fixed.file}, type->place.fixed.line);
    // The rejected definition is destroyed here with its unique_ptr.
    return;
  }
  // The pointer must be taken before the move below empties `type`.
  table.by_name.emplace(key, type.get());
  table.types.push_back(std::move(type));
}

void add_constant(TypeTable& table, std::string_view name, long long value,
                  const TypePlace& place) {
  // emplace leaves an existing entry alone.
  table.constants.emplace(upper_key(name), TypeConstant{value, place});
}

const TypeDef* find_type(const TypeTable& table, std::string_view name) {
  const auto found = table.by_name.find(upper_key(name));
  return found != table.by_name.end() ? found->second : nullptr;
}

const TypeConstant* find_constant(const TypeTable& table, std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot != name.npos) name.remove_prefix(dot + 1);
  const auto found = table.constants.find(upper_key(name));
  return found != table.constants.end() ? &found->second : nullptr;
}

bool bound_value(const TypeTable& table, const ArrayBound& bound, long long& value) {
  if (!bound.readable || bound.terms.empty()) return false;
  long long sum = 0;
  for (const BoundTerm& term : bound.terms) {
    long long v = term.value;
    if (term.named) {
      const TypeConstant* c = find_constant(table, term.name);
      if (c == nullptr) return false;
      v = c->value;
    }
    // For `nMax-1` with nMax = 12 this adds 12, then -1, giving 11. `value` is written only once
    // every term is known.
    sum += term.sign * v;
  }
  value = sum;
  return true;
}

std::string_view kind_name(TypeKind kind) {
  switch (kind) {
    case TypeKind::kStruct:
      return "struct";
    case TypeKind::kUnion:
      return "union";
    case TypeKind::kAlias:
      return "alias";
    case TypeKind::kEnum:
      return "enum";
    case TypeKind::kFunctionBlock:
      return "function block";
  }
  return "";
}

}  // namespace gvl2db
