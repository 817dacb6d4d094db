// The rules of the fields: the lookups behind them and the nearest name.
#include "epics/field_rules.h"

#include <algorithm>

namespace gvl2db {

EpicsFieldRule epics_field_rule(const DbdRecordType& type, std::string_view name, bool hint) {
  const DbdField* field = find_dbd_field(type, name);
  if (field == nullptr) return {.nearest = hint ? nearest_field_name(type, name) : nullptr};
  return {.exists = true, .type = field->type, .size = field->size, .menu = field->menu};
}

std::string_view rule_column_name(int column) {
  return column == kOutColumn ? std::string_view("OUT") : listed_field_name(column);
}

// The edits between a and b (optimal string alignment), or 3 when more
// than two. Only the cells within two of the diagonal can hold less than
// three: each row keeps those five, band[k] for column i + k - 2.
int field_name_edits(std::string_view a, std::string_view b) {
  constexpr int kMore = 3;
  constexpr int kBand = 5;
  if (a.size() > b.size() + 2 || b.size() > a.size() + 2) return kMore;
  // Three rows of the table: two back, one back, this one.
  int rows[3][kBand];
  int* back2 = rows[0];
  int* back1 = rows[1];
  int* row = rows[2];
  const auto in_b = [&b](size_t i, int k) {  // column i + k - 2 is one of b's
    const size_t j = i + static_cast<size_t>(k);
    return j >= 2 && j - 2 <= b.size();
  };
  for (int k = 0; k < kBand; ++k) {
    back2[k] = kMore;
    back1[k] = in_b(0, k) ? k - 2 : kMore;
  }
  for (size_t i = 1; i <= a.size(); ++i) {
    int least = kMore;
    for (int k = 0; k < kBand; ++k) {
      if (!in_b(i, k)) {
        row[k] = kMore;
        continue;
      }
      const size_t j = i + static_cast<size_t>(k) - 2;
      if (j == 0) {
        row[k] = std::min(static_cast<int>(i), kMore);
      } else {
        const int change = a[i - 1] == b[j - 1] ? 0 : 1;
        const int up = k + 1 < kBand ? back1[k + 1] + 1 : kMore;
        const int left = k > 0 ? row[k - 1] + 1 : kMore;
        int d = std::min({up, left, back1[k] + change, kMore});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
          d = std::min(d, back2[k] + 1);
        }
        row[k] = d;
      }
      least = std::min(least, row[k]);
    }
    if (least >= kMore) return kMore;
    std::swap(back2, back1);
    std::swap(back1, row);
  }
  return std::min(back1[b.size() + 2 - a.size()], kMore);
}

const char* nearest_field_name(const DbdRecordType& type, std::string_view name) {
  const char* nearest = nullptr;
  int least = std::min(3, static_cast<int>(name.size()));
  for (const DbdField& field : type.fields) {
    if (field.type == DbfType::kNoaccess) continue;
    const int edits = field_name_edits(name, field.name);
    if (edits < least) {
      least = edits;
      nearest = field.name.data();
    }
  }
  return nearest;
}

}  // namespace gvl2db
