// The checks a search and a save make, and their messages, word for word.
#pragma once

#include <string>

#include "search/Criteria.h"

namespace velora::search {

// Message box styles.
inline constexpr int kStyleCritical = 16;
inline constexpr int kStyleExclamation = 48;
inline constexpr int kStyleInformation = 64;
inline constexpr int kStyleQuestionYesNo = 36;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

struct Message {
  std::string title;
  std::string text;  // lines joined by "\r\n"
  int style = kStyleInformation;
};

enum class CheckFailure { None, Phrase, PriceFormat, PriceOrder };

// Command_Search_Click's checks, in order: phrase, price format (a price that
// is not blank must be a whole number in the signed 32-bit range after
// rounding), price order.
CheckFailure CheckSearch(const SearchCriteria& c);
// Command_Save_Click's checks: price format and price order only, by the same
// rule, so a search that is saved can also be run.
CheckFailure CheckSave(const SearchCriteria& c);

// CheckFailure::None gives an empty message.
Message SearchCheckMessage(CheckFailure failure);  // Invalid Search Phrase / Invalid Price Value
Message SaveCheckMessage(CheckFailure failure);    // with "\r\n\r\nSearch options not saved."
Message BrowserFailedMessage();                    // "Failed"
Message SaveNameTooLongMessage();                  // "Save Error", critical
Message DefaultsSavedMessage();                    // "Default Search Options"

}  // namespace velora::search
