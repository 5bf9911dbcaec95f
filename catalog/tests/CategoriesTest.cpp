/*
 * Checks the fixed category catalogue and its list-filling rules against a vector-backed fake
 * combo box. The first tests call the lookup functions directly: counts, unique identifiers,
 * sample entries and positions outside the lists. The fixture then loads the top-level list into
 * one fake and drives CategoryChanged on a second fake. The counts tested here are the stored-data
 * contract: 34 subcategory lists, 518 entries and 484 identifiers.
 */
#include "catalog/Categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace velora::catalog {
namespace {

// A combo box reduced to what the catalogue touches.
class FakeList final : public IListControl {
 public:
  // New items start with data 0, matching AddItem's contract, until SetItemData overwrites it.
  struct Item {
    std::string text;
    std::int32_t data = 0;
  };
  std::vector<Item> items;
  int selected = -1;
  bool enabled = false;
  // Counts Clear calls, so a test can tell a refill apart from a list that was left untouched.
  int clears = 0;

  // Emptying also drops the selection to -1, as a real combo box does.
  void Clear() override {
    items.clear();
    selected = -1;
    ++clears;
  }
  // A failed ASSERT returns from this void function, so an out-of-range insert is reported and the
  // vector is left unchanged.
  void AddItem(std::string_view text, int index) override {
    ASSERT_GE(index, 0);
    ASSERT_LE(index, ListCount());
    items.insert(items.begin() + index, Item{std::string(text), 0});
  }
  // at() throws on a bad index, so the catalogue reading past a list fails the test instead of
  // reading garbage.
  void SetItemData(int index, std::int32_t data) override { items.at(static_cast<std::size_t>(index)).data = data; }
  std::int32_t ItemData(int index) const override { return items.at(static_cast<std::size_t>(index)).data; }
  int ListCount() const override { return static_cast<int>(items.size()); }
  int ListIndex() const override { return selected; }
  // Unlike the real control, selecting runs no click handler here; tests call CategoryChanged
  // themselves.
  void SetListIndex(int index) override { selected = index; }
  void SetEnabled(bool on) override { enabled = on; }
};

TEST(CatalogueTest, CountsMatchTheCatalogue) {
  const auto top = TopLevelCategories();
  ASSERT_EQ(top.size(), 35u);
  EXPECT_EQ(top[0].text, "All Categories");
  EXPECT_EQ(top[0].id, 0);

  // Entries per list, headers included, in the order of the top-level list.
  const int expected[] = {17, 13, 16, 13, 10, 23, 6, 14, 10, 43, 17, 20, 42, 7, 8, 6, 9,
                          1,  22, 25, 22, 10, 16, 3, 7, 11, 43, 9, 14, 4, 24, 7, 8, 18};
  // expected[pos - 1] belongs to top-level position pos, counted from 1 because "All Categories"
  // at position 0 has no list.
  int lists = 0;
  int entries = 0;
  int ids = 0;
  for (int pos = 1; pos < 35; ++pos) {
    SCOPED_TRACE(std::string(top[static_cast<std::size_t>(pos)].text));
    const auto list = SubCategoriesOf(top[static_cast<std::size_t>(pos)].id);
    EXPECT_EQ(static_cast<int>(list.size()), expected[pos - 1]);
    EXPECT_EQ(SubCategoryCount(pos), expected[pos - 1]);
    ASSERT_FALSE(list.empty());
    ++lists;
    entries += static_cast<int>(list.size());
    EXPECT_EQ(list[0].id, 0) << "the header carries no identifier";
    for (std::size_t i = 1; i < list.size(); ++i) {
      EXPECT_GT(list[i].id, 0) << list[i].text;
      ++ids;
    }
  }
  // 518 entries minus one header per list (34) leaves 484 identifiers.
  EXPECT_EQ(lists, 34);
  EXPECT_EQ(entries, 518);
  EXPECT_EQ(ids, 484);
}

TEST(CatalogueTest, NoIdentifierOccursTwice) {
  std::set<std::int32_t> seen;
  std::int32_t largest = 0;
  // Headers and "All Categories" all carry 0, so they are skipped; every other identifier must be
  // unique across both levels.
  auto add = [&](const CategoryEntry& e) {
    if (e.id == 0) return;
    EXPECT_TRUE(seen.insert(e.id).second) << e.id << " " << e.text;
    largest = std::max(largest, e.id);
  };
  for (const auto& cat : TopLevelCategories()) {
    add(cat);
    for (const auto& sub : SubCategoriesOf(cat.id)) add(sub);
  }
  // 34 top-level plus 484 subcategory identifiers, so no subcategory reuses a top-level identifier
  // either.
  EXPECT_EQ(seen.size(), 34u + 484u);
  EXPECT_EQ(largest, 118254);
}

TEST(CatalogueTest, SelectedEntries) {
  struct Case {
    int top;
    int sub;
    std::string_view text;
    std::int32_t id;
  };
  // Each case is a top-level position and a subcategory position; the text check catches shifted
  // positions, which saved searches depend on.
  const Case cases[] = {
      {1, 0, "Antique Subcategories", 0},
      {1, 3, "Asian Antiques", 20082},
      {1, 10, "Musical Instruments", 37974},
      {1, 16, "Other Antiques", 12},
      {3, 9, "Nursery D\u00e9cor", 66697},
      {4, 4, "Catalogs", 118254},
      {6, 0, "Camera & Photo Subcategories", 0},
      {8, 0, "Clothing Subcategories", 0},
      {10, 42, "Wholesale Lots", 45058},
      {13, 22, "Macram\u00e9", 28151},
      {13, 39, "Wall D\u00e9cor, Tatouage", 75575},
      {16, 0, "eBay Motor Subcategories", 0},
      {18, 0, "No Subcategories", 0},
      {27, 42, "Wholesale Lots", 40146},
      {34, 17, "Other", 88433},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto list = SubCategoriesOf(TopLevelId(c.top));
    ASSERT_LT(static_cast<std::size_t>(c.sub), list.size());
    EXPECT_EQ(list[static_cast<std::size_t>(c.sub)].text, c.text);
    EXPECT_EQ(SubCategoryId(c.top, c.sub), c.id);
  }
  EXPECT_EQ(TopLevelCategories()[10].text, "Collectibles");
  EXPECT_EQ(TopLevelId(10), 1);
  // The same text at another level has its own identifier: 619 here, 37974 under Antiques.
  EXPECT_EQ(TopLevelId(23), 619);  // "Musical Instruments", also an Antiques subcategory
  EXPECT_EQ(SubCategoryCount(18), 1);
}

TEST(CatalogueTest, PositionsOutsideTheListsGiveNothing) {
  EXPECT_EQ(TopLevelId(-1), 0);
  EXPECT_EQ(TopLevelId(35), 0);
  EXPECT_EQ(SubCategoryId(1, 17), 0);
  EXPECT_EQ(SubCategoryId(1, -1), 0);
  EXPECT_EQ(SubCategoryId(0, 1), 0);
  EXPECT_EQ(SubCategoryCount(0), 0);
  EXPECT_EQ(SubCategoryCount(35), 0);
  EXPECT_TRUE(SubCategoriesOf(0).empty());
  EXPECT_TRUE(SubCategoriesOf(12345678).empty());
}

class CategoryListsTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadCategories(cats); }

  // Selecting and then calling the handler reproduces a user click, since the fake runs no
  // handler.
  void Choose(int position) {
    cats.SetListIndex(position);
    CategoryChanged(cats, sub);
  }

  FakeList cats;
  FakeList sub;
};

TEST_F(CategoryListsTest, LoadCategoriesAddsEveryEntryWithoutSelecting) {
  ASSERT_EQ(cats.ListCount(), 35);
  EXPECT_EQ(cats.ListIndex(), -1);
  // No Clear call shows LoadCategories only appends.
  EXPECT_EQ(cats.clears, 0);
  EXPECT_EQ(cats.items[0].text, "All Categories");
  EXPECT_EQ(cats.ItemData(0), 0);
  EXPECT_EQ(cats.items[1].text, "Antiques");
  EXPECT_EQ(cats.ItemData(1), 20081);
  EXPECT_EQ(cats.ItemData(4), 267);
  EXPECT_EQ(cats.items[34].text, "Everything Else");
  EXPECT_EQ(cats.ItemData(34), 99);
}

TEST_F(CategoryListsTest, ChoosingACategoryFillsItsListAndSelectsTheHeader) {
  Choose(1);
  EXPECT_TRUE(sub.enabled);
  ASSERT_EQ(sub.ListCount(), 17);
  EXPECT_EQ(sub.ListIndex(), 0);
  EXPECT_EQ(sub.items[0].text, "Antique Subcategories");
  EXPECT_EQ(sub.ItemData(0), 0);
  EXPECT_EQ(sub.ItemData(3), 20082);
  EXPECT_EQ(sub.items[16].text, "Other Antiques");
  EXPECT_EQ(sub.ItemData(16), 12);

  // The same category again refills rather than appends, and goes back to
  // the header.
  sub.SetListIndex(16);
  // After the selection moves to 16, the count stays 17 because the list is cleared before
  // refilling, and the selection returns to 0.
  Choose(1);
  EXPECT_EQ(sub.ListCount(), 17);
  EXPECT_EQ(sub.ListIndex(), 0);

  // A list holding only its header still gets position 0 selected.
  Choose(18);
  ASSERT_EQ(sub.ListCount(), 1);
  EXPECT_EQ(sub.items[0].text, "No Subcategories");
  EXPECT_EQ(sub.ListIndex(), 0);
}

TEST_F(CategoryListsTest, AllCategoriesEmptiesAndDisables) {
  Choose(13);
  ASSERT_EQ(sub.ListCount(), 42);
  Choose(0);
  EXPECT_EQ(sub.ListCount(), 0);
  EXPECT_EQ(sub.ListIndex(), -1);
  EXPECT_FALSE(sub.enabled);
}

TEST_F(CategoryListsTest, NoSelectionChangesNothing) {
  Choose(2);
  sub.SetListIndex(5);
  const auto before = sub.items;
  const int clears = sub.clears;
  // With -1 selected, sub must keep its items, selection 5, enabled state and Clear count.
  Choose(-1);
  EXPECT_EQ(sub.ListCount(), static_cast<int>(before.size()));
  EXPECT_EQ(sub.ListIndex(), 5);
  EXPECT_TRUE(sub.enabled);
  EXPECT_EQ(sub.clears, clears);
}

TEST(CategoryListsByIdTest, TheListIsFoundByIdentifierNotText) {
  FakeList cats;
  FakeList sub;
  // The list is built by hand so that text and identifier disagree: "Antiques" carrying 550 yields
  // Art's 13-entry list.
  cats.AddItem("All Categories", 0);
  cats.AddItem("Antiques", 1);
  cats.SetItemData(1, 550);  // Art's identifier behind Antiques' text
  cats.AddItem("Nowhere", 2);
  cats.SetItemData(2, 424242);

  cats.SetListIndex(1);
  CategoryChanged(cats, sub);
  ASSERT_EQ(sub.ListCount(), 13);
  EXPECT_EQ(sub.items[0].text, "Art Subcategories");

  // An identifier without a list leaves the list empty with nothing selected.
  cats.SetListIndex(2);
  // 424242 has no list, so sub is cleared and nothing is selected, yet it stays enabled because
  // the position is at least 1.
  CategoryChanged(cats, sub);
  EXPECT_EQ(sub.ListCount(), 0);
  EXPECT_EQ(sub.ListIndex(), -1);
  EXPECT_TRUE(sub.enabled);
}

}  // namespace
}  // namespace velora::catalog
