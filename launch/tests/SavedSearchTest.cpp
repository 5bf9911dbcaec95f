// The windowless search: a stored section into a record, the ship-to
// preference, and the address, all read from a real options file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "search/Criteria.h"
#include "storage/cInifile.h"
#include "launch/SavedSearch.h"
#include "storage/tests/TempDir.h"

namespace velora::search {
// Readable failures: the thirteen values as the options file would hold them.
void PrintTo(const SearchCriteria& c, std::ostream* out) {
  // Kept in velora::search so that gtest finds this PrintTo by argument lookup when an EXPECT_EQ
  // on two SearchCriteria fails; each stored key is printed as key=value with a trailing space.
  for (const auto& [key, value] : StoredValues(c)) *out << key << "=" << value << " ";
}
}  // namespace velora::search

namespace fs = std::filesystem;
using velora::search::SearchCriteria;
using velora::storage::cInifile;
using namespace velora::launch;

namespace {

// Each test gets a fresh temporary folder and an options.ini path inside it; the file only exists
// once a test calls Write, so a test that never writes reads a missing file.
class SubmissionTest : public velora::storage::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    folder_ = dir_;
    path_ = (folder_ / "options.ini").string();
  }

  void Write(const std::string& content) { WriteAll(path_, content); }
  std::string Read() { return ReadAll(path_); }

  fs::path folder_;
  std::string path_;
  // One cInifile serves every read and composition within a test.
  cInifile ini_;
};

// The file a user has after choosing a location, saving "red shoes" and
// making the same form the default.
const char* const kSavedFile =
    "[Global]\nLocation=1\nLocationIDX=0\n"
    "[SavedSearches]\nred shoes=200637954\n"
    "[200637954]\nSF=red "
    "shoes\nSTD=1\nAT=1\nSO=2\nSI=0\nSI2=-1\nMaxP=25\nMinP=\nPP=0\nNW=1\nLOI=0\nGIF=0\nRPP=1\n"
    "[Default]\nSF=blue "
    "hat\nSTD=0\nAT=2\nSO=5\nSI=0\nSI2=-1\nMaxP=\nMinP=3\nPP=1\nNW=0\nLOI=7\nGIF=1\nRPP=3\nSECID=31\n";

// Both sections sit in one file with different values, so each comparison also shows that nothing
// leaks from the other section; only the fields that differ from a default-constructed record are
// set in the expected ones.
TEST_F(SubmissionTest, ReadsTheNamedSectionAndNothingElse) {
  Write(kSavedFile);

  SearchCriteria saved;
  saved.phrase = "red shoes";
  saved.titleDesc = true;
  saved.auctionType = 1;
  saved.sortOrder = 2;
  saved.maxPrice = "25";
  saved.newWindow = true;
  EXPECT_EQ(ReadStoredSearch(ini_, path_, "200637954"), saved);

  SearchCriteria defaults;
  defaults.phrase = "blue hat";
  defaults.auctionType = 2;
  defaults.sortOrder = 5;
  defaults.minPrice = "3";
  defaults.payPal = true;
  defaults.listingEnd = 7;
  defaults.getItFast = true;
  defaults.resultsPerPage = 3;
  EXPECT_EQ(ReadStoredSearch(ini_, path_, "Default"), defaults);

  // Reading never writes.
  EXPECT_EQ(Read(), kSavedFile);
}

// Four kinds of absent input each give the default-constructed record, and reading a missing file
// must not create it.
TEST_F(SubmissionTest, WithoutStoredValuesTheFormsInitialSelectionsApply) {
  Write(kSavedFile);
  // An id that names no section (a stale launcher), the empty id of "-sk9"
  // alone, a missing file, and no options file at all.
  EXPECT_EQ(ReadStoredSearch(ini_, path_, "20061231235959"), SearchCriteria{});
  EXPECT_EQ(ReadStoredSearch(ini_, path_, ""), SearchCriteria{});
  EXPECT_EQ(ReadStoredSearch(ini_, (folder_ / "missing.ini").string(), "200637954"), SearchCriteria{});
  EXPECT_EQ(ReadStoredSearch(ini_, "", "200637954"), SearchCriteria{});
  EXPECT_FALSE(fs::exists(folder_ / "missing.ini"));

  // With no options path both location fields come back empty rather than failing.
  const auto none = ReadStoredLocation(ini_, "");
  EXPECT_EQ(none.locationIdx, "");
  EXPECT_EQ(none.location, "");
}

TEST_F(SubmissionTest, AddressCarriesTheStoredLocationAndTheRedirectHost) {
  Write(
      "[Global]\nLocation=15\nLocationIDX=3\n"
      "[Lamp]\nSF=lamp|shade\nSTD=0\nAT=0\nSO=0\nSI=0\nSI2=-1\nMaxP=\nMinP=\nPP=1\nNW=0\nLOI=6\nGIF=1\nRPP="
      "2\n");
  // The location is read as text, exactly as stored under Global.
  const auto location = ReadStoredLocation(ini_, path_);
  EXPECT_EQ(location.locationIdx, "3");
  EXPECT_EQ(location.location, "15");

  SearchSetup context;
  context.optionsPath = path_;
  context.redirectHost = "redirect.test:8080";
  // With a host set, the Opened kind yields the redirect address on that host, not a site page.
  const auto address = SearchAddress(ReadStoredSearch(ini_, path_, "Lamp"), ini_, context);
  ASSERT_TRUE(address);
  EXPECT_EQ(*address,
            "http://redirect.test:8080/eb/eb.asp?v=1.0&encvar="
            "SF%7Clamp%01shade%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C1%7CLOI%7C6%7CLOC%7C15%7CRPP%"
            "7C100%7CGIF%7C1");

  // Without an options file there is no location, and no LOC segment.
  context.optionsPath.clear();
  // Only the location read goes through context.optionsPath; ReadStoredSearch still gets path_, so
  // the criteria stay the Lamp ones and only the LOC segment disappears.
  const auto plain = SearchAddress(ReadStoredSearch(ini_, path_, "Lamp"), ini_, context);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->find("LOC"), std::string::npos);
}

// Eleven nines exceed the 32-bit range (2147483647), so ComposeSearch refuses and, with a host
// set, ComposeAddress returns nullopt at once; no file is written, so the location read finds
// nothing.
TEST_F(SubmissionTest, APriceBeyondTheWholeNumberRangeGivesNoAddress) {
  SearchSetup context;
  context.optionsPath = path_;
  context.redirectHost = "redirect.test";
  SearchCriteria criteria;
  criteria.phrase = "lamp";
  criteria.maxPrice = "99999999999";
  EXPECT_FALSE(SearchAddress(criteria, ini_, context));
}

// No host: Opened composes on kLocalServiceHost and then resolves that address in-process to the
// site page with the default site settings, while Redirect stops at the composed address.
TEST_F(SubmissionTest, WithoutAHostTheSitePageIsOpenedAndTheRedirectAddressNamesTheLocalService) {
  Write(
      "[Global]\nLocation=15\nLocationIDX=3\n"
      "[Lamp]\nSF=lamp|shade\nSTD=0\nAT=0\nSO=0\nSI=0\nSI2=-1\nMaxP=\nMinP=\nPP=1\nNW=0\nLOI=6\nGIF=1\nRPP="
      "2\n");
  SearchSetup context;
  context.optionsPath = path_;
  const SearchCriteria lamp = ReadStoredSearch(ini_, path_, "Lamp");
  EXPECT_EQ(SearchAddress(lamp, ini_, context),
            "https://www.ebay.com/sch/i.html?_nkw=lamp%7Cshade&_sacat=0&_sop=1&LH_Time=1&_ftrt=901&_ftrv=12"
            "&LH_AvailTo=1&_saact=15&_ipg=120");
  EXPECT_EQ(SearchAddress(lamp, ini_, context, AddressKind::Redirect),
            "http://127.0.0.1:8480/eb/eb.asp?v=1.0&encvar="
            "SF%7Clamp%01shade%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C1%7CLOI%7C6%7CLOC%7C15%7CRPP%"
            "7C100%7CGIF%7C1");
  // With a host, both kinds are the redirect address on it.
  context.redirectHost = "redirect.test";
  EXPECT_EQ(SearchAddress(lamp, ini_, context), SearchAddress(lamp, ini_, context, AddressKind::Redirect));
  // rfind with position 0 is a prefix test: the address must start with the host's redirect path
  // and the phrase.
  EXPECT_EQ(SearchAddress(lamp, ini_, context)->rfind("http://redirect.test/eb/eb.asp?v=1.0&encvar=SF%7Clamp", 0), 0u);

  // The site settings travel with the setup.
  context.redirectHost.clear();
  context.site.siteAddress = "http://127.0.0.1:9/s";
  // Passing 2 makes CheckAndCompose send StoredLocation{"0", "2"} instead of the stored one, so
  // the page carries _saact=2 where the stored file gave _saact=15, and siteAddress replaces the
  // page's base.
  const CheckedSearch checked = CheckAndCompose(lamp, ini_, context, AddressKind::Opened, 2);
  EXPECT_EQ(checked.failure, velora::search::CheckFailure::None);
  EXPECT_EQ(checked.address, "http://127.0.0.1:9/s?_nkw=lamp%7Cshade&_sacat=0&_sop=1&LH_Time=1&_ftrt=901&_ftrv=12"
                             "&LH_AvailTo=1&_saact=2&_ipg=120");
}

// Each location holds "|", so the first resolution fails; ComposeAddress recomposes with an empty
// location and resolves again, giving a page with no location parameters at all.
TEST_F(SubmissionTest, AStoredLocationThatBreaksTheQueryIsLeftOutOfTheSitePage) {
  SearchSetup context;
  context.optionsPath = path_;
  SearchCriteria criteria;
  criteria.phrase = "x";
  for (const char* location : {"1|2", "|"}) {
    Write(std::string("[Global]\nLocationIDX=0\nLocation=") + location + "\n");
    // Streaming the location names which of the two inputs failed.
    EXPECT_EQ(SearchAddress(criteria, ini_, context), "https://www.ebay.com/sch/i.html?_nkw=x&_sacat=0&_sop=1&_ipg=60")
        << location;
  }
}

TEST_F(SubmissionTest, ReadingAnAddressNotesWhatTheFormCannotHold) {
  SearchSetup context;
  context.optionsPath = path_;
  Write("[Global]\nLocation=15\nLocationIDX=3\n");

  // The stored location asked for again: nothing to say.
  auto read = ReadAddress("https://www.ebay.com/sch/i.html?_nkw=x&LH_AvailTo=1&_saact=15", ini_, context);
  ASSERT_TRUE(read.search);
  EXPECT_EQ(read.search->criteria.phrase, "x");
  EXPECT_TRUE(read.search->leftOut.empty());
  EXPECT_FALSE(LeftOutMessage(read.search->leftOut));

  // The asked location 2 differs from the stored 15, so a ship-to note is added alongside the note
  // for the sort order the form cannot hold.
  read = ReadAddress("https://www.ebay.com/sch/i.html?_nkw=x&LH_AvailTo=1&_saact=2&_sop=12", ini_, context);
  ASSERT_TRUE(read.search);
  EXPECT_EQ(read.search->location, 2);
  const auto message = LeftOutMessage(read.search->leftOut);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->style, velora::search::kStyleInformation);
  EXPECT_NE(message->text.find("\r\n- the site's sort order “Best Match”"), std::string::npos)
      << message->text;
  EXPECT_NE(message->text.find("\r\n- the ship-to location “Canada”"), std::string::npos) << message->text;

  // An item page is not a search address: ReadBackAddress fails, its error is passed on and no
  // search is returned.
  read = ReadAddress("https://www.ebay.com/itm/1", ini_, context);
  EXPECT_FALSE(read.search);
  EXPECT_FALSE(read.error.empty());
}

TEST(LeftOutMessageTest, ListsTheFirstTenPartsAndCountsTheRest) {
  struct Case {
    std::size_t parts;
    std::size_t listed;
    const char* tail;  // the last line, "" when it is the last part listed
  };
  // The cases sit around kLeftOutListed (10): 10 parts list all with no tail, 11 add "and 1 more",
  // and 12000 give 12000 - 10 = 11990.
  const Case cases[] = {{1, 1, ""}, {10, 10, ""}, {11, 10, "and 1 more"}, {12000, 10, "and 11990 more"}};
  for (const auto& c : cases) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < c.parts; ++i) parts.push_back("part " + std::to_string(i));
    const auto message = LeftOutMessage(parts);
    ASSERT_TRUE(message);
    std::vector<std::string> lines;
    std::size_t from = 0;
    // The text is split on "\r\n"; the first line is the fixed sentence, hence 1 + listed + tail
    // lines.
    for (std::size_t to; (to = message->text.find("\r\n", from)) != std::string::npos; from = to + 2) {
      lines.push_back(message->text.substr(from, to - from));
    }
    lines.push_back(message->text.substr(from));
    const std::size_t tailLines = *c.tail != '\0' ? 1 : 0;
    ASSERT_EQ(lines.size(), 1 + c.listed + tailLines) << c.parts;
    for (std::size_t i = 0; i < c.listed; ++i) EXPECT_EQ(lines[1 + i], "- part " + std::to_string(i));
    if (tailLines != 0) {
      EXPECT_EQ(lines.back(), c.tail);
    }
  }
}

}  // namespace
