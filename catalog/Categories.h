// Module_Categories: the auction site's category catalogue, fixed data.
// Positions are part of the stored-data contract: saved searches store list
// positions, and a search sends the identifiers behind them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "catalog/ListControl.h"

namespace velora::catalog {

struct CategoryEntry {
  std::string_view text;  // UTF-8, shown exactly as written
  std::int32_t id;        // 0 for "All Categories" and the header entries
};

// The 35 entries of the top-level list, "All Categories" at position 0.
std::span<const CategoryEntry> TopLevelCategories();

// The subcategory list (header at position 0) of a top-level identifier; an
// empty span when no list has that identifier.
std::span<const CategoryEntry> SubCategoriesOf(std::int32_t topLevelId);

// Identifier behind a position: the top-level list, or the subcategory list of
// the top-level position. 0 for a header, "All Categories" or a position
// outside its list.
std::int32_t TopLevelId(int position);
std::int32_t SubCategoryId(int topLevelPosition, int subPosition);
// Number of entries the subcategory list of a top-level position holds.
int SubCategoryCount(int topLevelPosition);

// Adds the 35 top-level entries at positions 0..34 with their identifiers;
// neither clears the list first nor selects an entry.
void LoadCategories(IListControl& cats);

// Replaces the contents of `sub` with the list of the top-level entry at
// `position` of `cats`, found by that entry's identifier; selects position 0
// when the list is not empty.
void LoadSubCategories(const IListControl& cats, IListControl& sub, std::int16_t position);

// The rule behind Combo_Cats_Click: position >= 1 enables and refills the
// subcategory list; position 0 empties and disables it; -1 changes nothing.
void CategoryChanged(const IListControl& cats, IListControl& sub);

}  // namespace velora::catalog
