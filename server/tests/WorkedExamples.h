// The two searches of the query composition's worked examples, as the desktop
// program sends them to the service, and the site page the first one becomes.
#pragma once

#include <string>

namespace velora::server::examples {

inline const std::string kSite = "https://www.ebay.com/sch/i.html";
inline const std::string kFirst =
    "/eb/"
    "eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CSTD%7C1%7CAT%7C1%7CSO%7C2%7CSI%7C20081%7CMaxP%7C24%7CMinP%7C10%"
    "7CPP%7C0"
    "%7CRPP%7C50%7CGIF%7C0";
inline const std::string kSecond =
    "/eb/"
    "eb.asp?v=1.0&encvar=SF%7Clamp%01shade%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C1%7CLOI%7C6%7CLOC%"
    "7C15"
    "%7CRPP%7C100%7CGIF%7C1";
inline const std::string kFirstQuery =
    "?_nkw=red+shoes&LH_TitleDesc=1&_sacat=20081&LH_Auction=1&_sop=15&_udlo=10&_udhi=24&_ipg=60";

}  // namespace velora::server::examples
