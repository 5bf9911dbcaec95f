// The search criteria keys and the four fixed option lists. Lists are stored
// by position, so the order and contents below are part of the stored-data
// contract: reordering an entry makes stored searches select another one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velora::search {

struct OptionEntry {
  std::string_view text;
  std::int32_t itemData;  // 0 where the list carries none
};

// The thirteen keys, in the order the options file stores them.
inline constexpr std::string_view kKeySF = "SF", kKeySTD = "STD", kKeyAT = "AT", kKeySO = "SO",
                                  kKeySI = "SI", kKeySI2 = "SI2", kKeyMaxP = "MaxP",
                                  kKeyMinP = "MinP", kKeyPP = "PP", kKeyNW = "NW", kKeyLOI = "LOI",
                                  kKeyGIF = "GIF", kKeyRPP = "RPP";
inline constexpr std::array<std::string_view, 13> kCriteriaKeys = {
    kKeySF, kKeySTD, kKeyAT, kKeySO, kKeySI, kKeySI2, kKeyMaxP,
    kKeyMinP, kKeyPP, kKeyNW, kKeyLOI, kKeyGIF, kKeyRPP};

// Combo_AuctionType, initial position 0.
extern const std::array<OptionEntry, 4> kAuctionTypes;
// Combo_SortOptions, initial position 0.
extern const std::array<OptionEntry, 6> kSortOptions;
// Combo_DisplayHours, initial position 0.
extern const std::array<OptionEntry, 8> kDisplayHours;
// Combo_PageResults, initial position 1 ("50"); item data is the number sent.
extern const std::array<OptionEntry, 4> kPageResults;

// The options window's ship-to locations: the text and the code a search
// sends as "LOC" (position = "LocationIDX").
extern const std::array<OptionEntry, 6> kLocations;

inline constexpr int kInitialAuctionType = 0;
inline constexpr int kInitialSortOption = 0;
inline constexpr int kInitialDisplayHours = 0;
inline constexpr int kInitialPageResults = 1;
inline constexpr int kCompletedItemsOnly = 3;  // auction type that needs signing in
inline constexpr int kPhraseMaxLength = 100;

}  // namespace velora::search
