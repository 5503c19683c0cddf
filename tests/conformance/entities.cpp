/*
 * Looks up the replacement text of a named character reference in a table compiled in from an
 * include file.
 */
#include <algorithm>
#include <iterator>
#include <string_view>

#include "conformance/refhtml.h"

namespace pyx::md::test {

namespace {

struct Entity {
  std::string_view name;
  std::string_view value;
};

constexpr Entity kEntities[] = {
#include "conformance/entity_table.inc"
};

}  // namespace

// The binary search needs the table sorted by name in byte order; an unknown name gives an empty
// view.
std::string_view lookupEntity(std::string_view name) {
  auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                             [](const Entity& e, std::string_view n) { return e.name < n; });
  if (it == std::end(kEntities) || it->name != name) return {};
  return it->value;
}

}  // namespace pyx::md::test
