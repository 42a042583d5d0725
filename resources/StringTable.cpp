/*
 * Looks a string up by binary search, so the table must be sorted by ascending id; an absent id
 * gives nullopt.
 */
#include "resources/StringTable.h"

#include <algorithm>

std::optional<std::string_view> LoadString(unsigned id) {
  const auto table = StringTable();
  const auto it = std::lower_bound(table.begin(), table.end(), id,
                                   [](const TStringResource& s, unsigned key) { return s.Id < key; });
  if (it == table.end() || it->Id != id)
    return std::nullopt;
  return it->Text;
}
