// Matching what the user types after the address-bar keyword against the
// names of saved searches.
//
// A name matches when the typed text starts it, or starts one of its words,
// compared without regard to case: every character is folded with Unicode's
// full case folding (so "STRASSE" finds "Straße" and "ΣΟΦΊΑ" finds "σοφία"),
// and runs of blanks count as one blank. A word starts at a letter, mark or
// digit that follows anything else, and at any character after a blank, so
// "& co" finds "Tea & coffee" and "pots" finds "Tea-pots" but "eapots" finds
// nothing.
#pragma once

#include <string>
#include <string_view>

namespace velora::host {

// text with every character case-folded and each run of blanks (spaces,
// controls and Unicode separators) made one space. Bytes that are not UTF-8
// are kept as they are.
std::string FoldForMatching(std::string_view text);

// True when `typed`, already folded, starts `name` or one of its words. An
// empty `typed` matches every name.
bool NameMatches(std::string_view name, std::string_view typed);

// text with every byte that is not part of well-formed UTF-8 replaced by
// U+FFFD, so that it can go into an answer.
std::string ValidUtf8(std::string_view text);

}  // namespace velora::host
