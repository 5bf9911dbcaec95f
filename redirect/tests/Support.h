// Shared by the translation's tests: composing as the program does, and
// readable criteria in failure messages.
#pragma once

#include <ostream>
#include <string>

#include "search/Criteria.h"
#include "search/Query.h"

namespace velora::search {
inline void PrintTo(const SearchCriteria& c, std::ostream* out) {
  for (const auto& [key, value] : StoredValues(c)) *out << key << "=" << value << " ";
}
}  // namespace velora::search

namespace velora::redirect::testing {

inline const std::string kHost = "redirect.test:8480";

// The redirect address the program composes for a form and a stored location.
inline std::string Composed(const search::SearchCriteria& c, const search::StoredLocation& location = {}) {
  const auto composed = search::ComposeSearch(c, location, kHost);
  return composed ? composed->address : std::string();
}

}  // namespace velora::redirect::testing
