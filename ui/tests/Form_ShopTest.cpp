// The main window's handlers against fakes and a real options file in a
// temporary folder. Nothing here opens a modal box or a browser.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/Categories.h"
#include "platform/testing/Fakes.h"
#include "storage/OptionsFile.h"
#include "storage/cInifile.h"
#include "ui/Form_Shop.h"
#include "ui/QtBoxes.h"
#include "ui/tests/TestSupport.h"

namespace velora::ui {
namespace {

using platform::testing::FakeBrowserLauncher;
using platform::testing::FakeHelp;
using platform::testing::FakeShellFactory;

// One message box as the recording fake saw it, kept in call order so a test can check each box's
// text, style and title after the handler returns.
struct Shown {
  std::string text;
  int style;
  std::string title;
  // Whether the main window was still visible at the moment the box was raised; it shows whether a
  // message came before or after the window was hidden.
  bool windowVisible;
};

// Message box fake: records every box, appends to the shared event log and hands back scripted
// answers in order instead of waiting for a user.
class RecordingMessageBox final : public IMessageBox {
 public:
  int MsgBox(const std::string& text, int style, const std::string& title) override {
    // The window pointer is null until the fixture sets it, so a box raised then counts as shown
    // over no visible window.
    shown.push_back({text, style, title, window && window->isVisible()});
    // Shares one log with CloseWatcher, so the log holds messages and window closes in the order
    // they happened; the failed-browser test relies on that order.
    log->push_back("message " + title);
    // With nothing scripted, style 36 gets 7 and every other style 1, the same as Escape on a 36
    // box and Ok on a 16 box in the QtBoxes tests below; an unscripted delete confirmation is
    // therefore declined.
    if (answers.empty()) return style == 36 ? 7 : 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<Shown> shown;
  // Each answer is used once; a test that expects two boxes must queue two answers or take the
  // defaults above.
  std::deque<int> answers;
  std::vector<std::string>* log = nullptr;
  QWidget* window = nullptr;
};

// Input box fake: records prompt, title and proposed text, then hands back the queued answers one
// per call.
class ScriptedInputBox final : public IInputBox {
 public:
  struct Asked {
    std::string prompt, title, proposed;
  };
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& proposed) override {
    asked.push_back({prompt, title, proposed});
    // An empty queue gives an empty string, which is what QtInputBox returns on cancel, so a test
    // that queues one answer sees any later prompt cancelled.
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<Asked> asked;
  std::deque<std::string> answers;
};

// 9:05:04 on 7 March 2006: section id "200637954", SECID round(4 * 3.14) = 13.
class FixedClock final : public IClock {
 public:
  // Returns only the date and time fields; tm_year counts from 1900 and tm_mon from 0, so 106 and
  // 2 mean 2006 and March, and every other field stays zero.
  std::tm Now() override {
    std::tm t{};
    t.tm_year = 2006 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 4;
    return t;
  }
};

// Counts the Close events that reach the form and logs them next to the messages, so a test can
// tell whether a handler closed the window.
class CloseWatcher final : public QObject {
 public:
  explicit CloseWatcher(std::vector<std::string>& log) : log_(log) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      ++closed;
      log_.push_back("close");
    }
    // Passing the event on to the base filter lets it go through, so the window really closes
    // after it is counted.
    return QObject::eventFilter(watched, event);
  }
  int closed = 0;

 private:
  // Held by reference; the fixture declares log_ before closes_, so the vector exists when the
  // watcher is built and is destroyed after it.
  std::vector<std::string>& log_;
};

// Expected message texts, compared byte for byte, so the CR LF breaks and the wording must match
// what the form shows.
constexpr const char* kPhraseMessage =
    "Please enter a search phrase or a choose a category.  Chosing a category with no\r\n"
    "search phrase will display all auctions that match your other criteria.";
constexpr const char* kPriceFormat = "Please enter numeric values only for minimum and maximum prices.";
constexpr const char* kPriceOrder = "The minimum price can not be greater than the maximum price.";
constexpr const char* kInvalidIcon =
    "Cannot create search icon.  Please enter a search phrase or choose a category.\r\n"
    "Choosing a category with no search phrase will display all auctions that match\r\n"
    "your other criteria.\r\n\r\nIcon not created.";

// Fixture holding one Form_Shop wired to fakes and to an options file in its own temporary folder.
// Several tests call SetUp and TearDown again inside a loop to get a new folder and window for
// each case; they finish with one more SetUp so gtest's own TearDown still has a form and a folder
// to remove. The fakes are members and are not rebuilt by SetUp, so looping tests clear their
// records by hand.
class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new folder for each SetUp call keeps a case from reading what an earlier case wrote.
    folder_ = testing::FreshTestFolder("shop").string();
    context_.optionsPath = folder_ + "/options.ini";
    context_.programFolder = "/opt/velora/";
    context_.programFile = "ZivavovUri";
    context_.redirectHost = "redirect.test";
    context_.affiliateUrl = "https://affiliate.test/";
    context_.payPalUrl = "https://paypal.test/referral";
    context_.browser = &browser_;
    context_.shells = &shells_;
    context_.help = &help_;
    context_.messages = &messages_;
    context_.input = &input_;
    context_.clock = &clock_;
    messages_.log = &log_;
    // An empty options file exists before the form is built, so the form starts from a file with
    // no sections rather than from a missing one.
    WriteFile("");
    form_ = std::make_unique<Form_Shop>(context_);
    // Set after the form exists, so the fake can record whether this window was visible when a box
    // was shown.
    messages_.window = form_.get();
    // Installed on each form SetUp makes; a form built elsewhere in a test has no watcher and its
    // closes go uncounted.
    form_->installEventFilter(&closes_);
  }

  void TearDown() override {
    // The form goes before its folder, so it is gone before the options file is removed.
    form_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Binary mode writes "\n" unchanged on every platform, so the exact text given here is what the
  // form reads and what FileText compares against.
  void WriteFile(const std::string& text) { std::ofstream(context_.optionsPath, std::ios::binary) << text; }
  std::string FileText() const {
    std::ifstream in(context_.optionsPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Reads through a separate cInifile, so it shows what is on disk rather than what the form
  // holds.
  std::string Read(const std::string& section, const std::string& key) {
    storage::cInifile ini;
    ini.Path(context_.optionsPath);
    ini.Section(section);
    ini.Key(key);
    return ini.Value();
  }
  // The count out-parameter is not used; the returned names keep the order the ini class
  // enumerates them in, and the tests compare that order against file order.
  std::vector<std::string> Keys(const std::string& section) {
    storage::cInifile ini;
    ini.Path(context_.optionsPath);
    ini.Section(section);
    std::vector<std::string> keys;
    std::int32_t count = 0;
    ini.EnumerateCurrentSection(keys, count);
    return keys;
  }
  std::vector<std::string> Sections() {
    storage::cInifile ini;
    ini.Path(context_.optionsPath);
    std::vector<std::string> sections;
    std::int32_t count = 0;
    ini.EnumerateAllSections(sections, count);
    return sections;
  }

  // Finds a child widget by object name. EXPECT rather than ASSERT, because gtest's fatal asserts
  // only work in functions returning void; a missing name is still reported by name.
  template <typename T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QPushButton* B(const char* name) { return W<QPushButton>(name); }
  QWidget* Focus() { return form_->focusWidget(); }
  std::vector<std::string> ListEntries() {
    std::vector<std::string> entries;
    auto* list = W<QListWidget>("ListLoadOptions");
    for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
    return entries;
  }
  // Waits until the window is active, so key clicks reach the focused widget and focusWidget
  // reports real keyboard focus.
  void ShowActive() {
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  std::string folder_;
  AppContext context_;
  FakeBrowserLauncher browser_;
  FakeShellFactory shells_;
  FakeHelp help_;
  RecordingMessageBox messages_;
  ScriptedInputBox input_;
  FixedClock clock_;
  std::vector<std::string> log_;
  // Built from log_, which is declared above it, so the reference is bound to a constructed
  // vector.
  CloseWatcher closes_{log_};
  // Declared last so it is destroyed first, before the fakes and the watcher it points to.
  std::unique_ptr<Form_Shop> form_;
};

// A file with three saved searches and the sections a delete must not touch.
constexpr const char* kThreeSearches =
    "[Global]\nLocation=1\nLocationIDX=2\n"
    "[SavedSearches]\nZeta=300\nAlpha=100\nMid=200\n"
    "[300]\nSF=zeta phrase\nSI=0\n"
    "[100]\nSF=alpha phrase\nSI=0\nAT=2\n"
    "[200]\nSF=\nSI=5\n"
    "[Default]\nSF=default\n";

// ------------------------------------------------------------- the window

TEST_F(ShopTest, InitialStateIsTheFactoryForm) {
  // A new window's fields must read back as a default-constructed SearchCriteria, which the later
  // tests take as the factory form.
  EXPECT_EQ(form_->windowTitle(), "Velora : eBay - A Fast & Advanced eBay Search");
  EXPECT_EQ(form_->Criteria(), search::SearchCriteria{});

  struct ListState {
    const char* name;
    int count;
    const char* shown;
  };
  // Each list's entry count and shown text; the subcategory list is empty until a category fills
  // it.
  for (const ListState& l : {ListState{"Combo_AuctionType", 4, "All Auctions"},
                             ListState{"Combo_SortOptions", 6, "Ending Soonest"},
                             ListState{"Combo_DisplayHours", 8, "All Listings"},
                             ListState{"Combo_PageResults", 4, "50"}, ListState{"Combo_Cats", 35, "All Categories"},
                             ListState{"Combo_SubCat", 0, ""}}) {
    auto* box = W<QComboBox>(l.name);
    EXPECT_EQ(box->count(), l.count) << l.name;
    EXPECT_EQ(box->currentText().toStdString(), l.shown) << l.name;
  }
  EXPECT_EQ(W<QComboBox>("Combo_AuctionType")->itemText(2), "But It Now Auctions");
  // Disabled while it has no entries; the category tests show it enabled once a category fills it.
  EXPECT_FALSE(W<QComboBox>("Combo_SubCat")->isEnabled());
  EXPECT_TRUE(W<QComboBox>("Combo_AuctionType")->isEditable());
  EXPECT_FALSE(W<QComboBox>("Combo_Cats")->isEditable());
  EXPECT_TRUE(W<QLabel>("Label_SignIn")->isHidden());
  EXPECT_TRUE(W<QGroupBox>("Frame_Load")->isHidden());
  EXPECT_FALSE(W<QGroupBox>("Frame_Load")->isEnabled());
  EXPECT_TRUE(W<QLabel>("Label_LoadedOptionName")->text().isEmpty());
  // Search Now is Enter's target while the saved-search panel is closed.
  EXPECT_EQ(form_->DefaultButton(), B("Command_Search"));
  EXPECT_TRUE(B("Command_Search")->font().bold());
  EXPECT_TRUE(B("Command_LoadSearch")->font().bold());
  EXPECT_TRUE(W<QLabel>("Label_SearchFor")->font().bold());
}

// The phrase box counts characters (code points) as the command line does:
// an emoji is one character, not two.
TEST_F(ShopTest, PhraseBoxKeepsAHundredCharacters) {
  struct Case {
    const char* what;
    QString typed;
    qsizetype kept;  // characters
  };
  // One code point: four bytes in UTF-8 and two UTF-16 units in a QString, so a count of QString
  // units would stop at 50 emoji, not 100.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const Case cases[] = {
      {"sixty emoji", emoji.repeated(60), 60},
      {"a hundred and twenty emoji", emoji.repeated(120), 100},
      {"a hundred letters", QString(100, QLatin1Char('W')), 100},
      {"a hundred and one letters", QString(101, QLatin1Char('W')), 100},
  };
  auto* box = W<QLineEdit>("Text_SearchTerms");
  // One key press per character, as a keyboard (or an input method) sends it.
  const auto type = [box](const QString& text) {
    for (const uint cp : text.toUcs4()) {
      const char32_t c = cp;
      // Key code 0 with the character as event text, so the line edit inserts the text just as it
      // would from an input method.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
      QApplication::sendEvent(box, &press);
    }
  };
  for (const Case& c : cases) {
    box->clear();
    type(c.typed);
    // Counted in code points with toUcs4; 120 emoji leave 100, 101 letters leave 100, and 60 emoji
    // stay 60.
    EXPECT_EQ(box->text().toUcs4().size(), c.kept) << c.what << " typed";
    // The same limit applies when the phrase comes from the program rather than the keyboard.
    form_->SetPhrase(c.typed.toStdString());
    EXPECT_EQ(box->text().toUcs4().size(), c.kept) << c.what << " from the command line";
    // What is kept is the start of what was typed, never a shortened middle or end.
    EXPECT_EQ(box->text(), c.typed.left(box->text().size())) << c.what;
  }
  // Typing into a full box in the middle keeps the old text as it was.
  box->setText(QString(100, QLatin1Char('W')));
  // Cursor in the middle of a full box; neither a typed key nor an inserted run of five may push
  // text out at the end.
  box->setCursorPosition(10);
  type(QStringLiteral("x"));
  box->insert(QString(5, QLatin1Char('y')));  // a paste
  EXPECT_EQ(box->text(), QString(100, QLatin1Char('W')));
}

// A screen reader hears each input by its visible label.
TEST_F(ShopTest, InputsAreNamedByTheirLabels) {
  // Each accessible name must equal the visible caption a sighted user reads beside the control.
  const std::pair<const char*, const char*> names[] = {
      {"Text_SearchTerms", "Search For"},       {"Combo_Cats", "Search In"},
      {"Combo_SubCat", "Subcategories"},        {"Text_MinPrice", "Minimum Price"},
      {"Text_MaxPrice", "Maximum Price"},       {"Combo_AuctionType", "Auction Type Options"},
      {"Combo_SortOptions", "Sort Options"},    {"Combo_DisplayHours", "Display listings ending in"},
      {"Combo_PageResults", "Results per page"}, {"ListLoadOptions", "Saved searches"},
  };
  for (const auto& [name, label] : names) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(W<QWidget>(name));
    ASSERT_NE(accessible, nullptr) << name;
    EXPECT_EQ(accessible->text(QAccessible::Name), label) << name;
  }
  // A list keeps its shown entry as its value, the subcategory list too once
  // a category has filled it.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(W<QWidget>("Combo_PageResults"))->text(QAccessible::Value), "50");
  search::SearchCriteria c;
  c.category = 1;
  c.subCategory = 0;
  // Category 1 with subcategory 0 fills the subcategory list and selects its first entry.
  form_->ApplyCriteria(c);
  QAccessibleInterface* sub = QAccessible::queryAccessibleInterface(W<QWidget>("Combo_SubCat"));
  EXPECT_EQ(sub->text(QAccessible::Name), "Subcategories");
  // The value a screen reader hears is the shown entry, which after filling is item 0 and not
  // empty.
  EXPECT_EQ(sub->text(QAccessible::Value), W<QComboBox>("Combo_SubCat")->itemText(0));
  EXPECT_NE(sub->text(QAccessible::Value), "");
}

// "PayPal" is a link: in the palette's link colour (a dark theme's too) and a
// link to a screen reader, which can press it.
TEST_F(ShopTest, PayPalIsALinkInThePalettesLinkColour) {
  {
    // Inside this block a second window is built while the dark palette is in force, so the link
    // must be drawn in that palette's link colour and not in plain blue.
    testing::DarkPalette dark;
    Form_Shop window(context_);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* link = window.findChild<QLabel*>(QStringLiteral("Label_PayPal2"));
    ASSERT_NE(link, nullptr);
    EXPECT_GT(testing::PixelsOf(*link, testing::DarkPalette::kLink), 0);
    EXPECT_EQ(testing::PixelsOf(*link, QColor(Qt::blue)), 0);
  }
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  // The fixture's window is checked after the block ends, against whatever link colour the
  // application palette has then.
  EXPECT_GT(testing::PixelsOf(*W<QLabel>("Label_PayPal2"), QApplication::palette().color(QPalette::Link)), 0);
  QAccessibleInterface* link = QAccessible::queryAccessibleInterface(W<QLabel>("Label_PayPal2"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), "PayPal");
  ASSERT_NE(link->actionInterface(), nullptr);
  // The accessible press action opens the referral address just as a click does.
  link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(browser_.calls.size(), 1U);
  EXPECT_EQ(browser_.calls[0].address, "https://paypal.test/referral");
  // Opening PayPal does not close or hide the form.
  EXPECT_TRUE(form_->isVisible());
}

// A long loaded name never widens the window; the label shows what fits and
// the tooltip the whole name.
TEST_F(ShopTest, ALongLoadedNameKeepsTheWindowSize) {
  // A hundred wide letters, far wider than the label's room.
  const std::string name(100, 'W');
  WriteFile("[SavedSearches]\n" + name + "=100\n[100]\nSF=wide\n");
  ShowActive();
  const QSize before = form_->size();
  const int minimumBefore = form_->minimumSizeHint().width();
  // Load opens the panel with its first entry selected, and Edit loads that entry into the form
  // and sets the loaded-name label.
  B("Command_Load")->click();
  B("Command_LoadEdit")->click();
  QApplication::processEvents();
  EXPECT_EQ(W<QLabel>("Label_LoadedOptionName")->text().toStdString(), name);
  EXPECT_EQ(W<QLabel>("Label_LoadedOptionName")->toolTip().toStdString(), name);
  // The minimum size hint is unchanged too, so the layout cannot force the window wider later.
  EXPECT_EQ(form_->minimumSizeHint().width(), minimumBefore);
  EXPECT_EQ(form_->size(), before);
}

TEST_F(ShopTest, ControlsCarryTheirCaptionsAndTooltips) {
  struct Control {
    const char* name;
    const char* text;
    const char* tooltip;
  };
  const Control controls[] = {
      {"Check_TitleDesc", "search in titles and descriptions", "Search in titles and descriptions"},
      {"Check_GetItFast", "Only display \"Get it Fast\" items.", "Check for only Get it Fast items"},
      {"Check_NewWindow", "open results in a new browser window?", "check here to always open a new window"},
      {"Command_Search", "Search Now", "Search eBay now"},
      {"Command_Load", "Load Search", "Display saved searches"},
      {"Command_JumpEbay", "Jump to eBay", "Jump to eBay"},
      {"Command_About", "About", "About Velora"},
      {"Command_SetDefault", "Set As Defaults", "Set current options as default"},
      {"Command_Save", "Save Search", "Save these search options"},
      {"Command_Options", "Options", "Show Velora Options"},
      {"Command_Cancel", "Cancel", "Cancel"},
      {"Command_LoadSearch", "Search", "Search eBay with this saved search"},
      {"Command_LoadEdit", "Edit", "Edit this saved search options"},
      {"Command_LoadIcon", "Add Icon", "Add desktop icon for this search"},
      {"Command_LoadDelete", "Delete", "Delete this saved search"},
      {"Command_LoadCancel", "Close", "Close saved search screen"},
      {"Command_LoadHelp", "?", "Display Help"},
  };
  // QAbstractButton covers push buttons and check boxes alike.
  for (const Control& c : controls) {
    auto* button = W<QAbstractButton>(c.name);
    EXPECT_EQ(button->text().toStdString(), c.text) << c.name;
    EXPECT_EQ(button->toolTip().toStdString(), c.tooltip) << c.name;
  }
  // The PayPal caption is the check box, the link and the rest of the sentence.
  const std::string sentence = W<QCheckBox>("Check_PayPal")->text().toStdString() + " " +
                               W<QLabel>("Label_PayPal2")->text().toStdString() + " " +
                               W<QLabel>("Label_PayPal3")->text().toStdString();
  EXPECT_EQ(sentence, "Only display items with PayPal payment options.");
  EXPECT_EQ(W<QCheckBox>("Check_PayPal")->toolTip(), "Check for PayPal auctions only");
  EXPECT_EQ(W<QGroupBox>("Frame_Load")->title(), "Load Saved Search Options");
}

TEST_F(ShopTest, FocusMovesInTheTabIndexOrder) {
  const std::vector<std::string> expected = {
      "Text_SearchTerms", "Check_TitleDesc", "Combo_Cats", "Combo_SubCat", "Text_MinPrice", "Text_MaxPrice",
      "Check_PayPal", "Label_PayPal2", "Check_GetItFast", "Combo_AuctionType", "Combo_SortOptions", "Combo_DisplayHours",
      "Combo_PageResults", "Check_NewWindow", "ListLoadOptions", "Command_LoadSearch", "Command_LoadEdit",
      "Command_LoadIcon", "Command_LoadDelete", "Command_LoadCancel", "Command_LoadHelp", "Command_Search",
      "Command_Load", "Command_JumpEbay", "Command_About", "Command_SetDefault", "Command_Save",
      "Command_Options", "Command_Cancel"};
  std::vector<std::string> order;
  QWidget* start = W<QWidget>("Text_SearchTerms");
  QWidget* w = start;
  // Walks Qt's focus chain from the phrase box until it wraps back to it; the 100-entry limit
  // stops the loop if the chain never returns to the start.
  do {
    const std::string name = w->objectName().toStdString();
    // Only named controls count; containers and other widgets in the chain are skipped. rfind with
    // position 0 tests for a prefix.
    const bool control = name.rfind("Text_", 0) == 0 || name.rfind("Check_", 0) == 0 ||
                         name.rfind("Combo_", 0) == 0 || name.rfind("Command_", 0) == 0 ||
                         name == "ListLoadOptions" || name == "Label_PayPal2";
    // A widget on the chain without tab focus is not reached by Tab and is left out.
    if (control && (w->focusPolicy() & Qt::TabFocus)) order.push_back(name);
    w = w->nextInFocusChain();
  } while (w != start && order.size() < 100);
  EXPECT_EQ(order, expected);
  // The captions around controls take no focus, so Tab never stops on plain text.
  for (const char* label : {"Label_SearchFor", "Label_PayPal3", "Label_SignIn"}) {
    EXPECT_EQ(W<QWidget>(label)->focusPolicy(), Qt::NoFocus) << label;
  }
}

TEST_F(ShopTest, EnterRunsTheDefaultButtonOfTheMoment) {
  WriteFile(kThreeSearches);
  ShowActive();

  // Panel open: Enter in the list runs the panel's Search on the selection.
  B("Command_Load")->click();
  // While the panel is open its Search is the default button in place of Search Now.
  EXPECT_EQ(form_->DefaultButton(), B("Command_LoadSearch"));
  // With row 0 current after Load, Return runs the saved search Zeta: one browser call, then the
  // window closes once.
  QTest::keyClick(W<QListWidget>("ListLoadOptions"), Qt::Key_Return);
  ASSERT_EQ(browser_.calls.size(), 1U);
  EXPECT_EQ(W<QLabel>("Label_LoadedOptionName")->text(), "Zeta");
  EXPECT_EQ(closes_.closed, 1);
}

TEST_F(ShopTest, EnterRunsSearchNowWhileThePanelIsHidden) {
  WriteFile(kThreeSearches);
  ShowActive();
  // After Close and after Edit the main search is the default again; Enter
  // inside an editable list's edit field reaches it as well.
  B("Command_Load")->click();
  B("Command_LoadCancel")->click();
  // Closing the panel makes Search Now the default again.
  EXPECT_EQ(form_->DefaultButton(), B("Command_Search"));
  B("Command_Load")->click();
  // Edit hides the panel, so Search Now is also the default after it.
  B("Command_LoadEdit")->click();
  EXPECT_EQ(form_->DefaultButton(), B("Command_Search"));
  // The keypad Enter sent to an editable list's own line edit still reaches the default button,
  // and the search runs with Zeta's phrase loaded by Edit.
  QTest::keyClick(W<QComboBox>("Combo_SortOptions")->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(browser_.calls.size(), 1U);
  EXPECT_NE(browser_.calls[0].address.find("zeta"), std::string::npos);
}

TEST_F(ShopTest, EnterOnAFocusedButtonPressesThatButton) {
  ShowActive();
  B("Command_Load")->setFocus();
  // Return on a focused push button presses it, here opening the panel, instead of running the
  // default search.
  QTest::keyClick(B("Command_Load"), Qt::Key_Return);
  EXPECT_TRUE(W<QGroupBox>("Frame_Load")->isVisible());
  EXPECT_TRUE(browser_.calls.empty());
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ShopTest, TypingIntoAnEditableListLeavesNoSelection) {
  ShowActive();
  // The four editable lists; the category lists are not editable and are left out.
  for (const char* name : {"Combo_AuctionType", "Combo_SortOptions", "Combo_DisplayHours", "Combo_PageResults"}) {
    auto* box = W<QComboBox>(name);
    const int count = box->count();
    // Selecting the old text first means the keystrokes replace it instead of adding to it.
    box->lineEdit()->selectAll();
    // The text of the last entry, typed: still no selection, nothing added.
    const QString last = box->itemText(count - 1);
    QTest::keyClicks(box->lineEdit(), last);
    // Text matching an entry still leaves no current index, and no new entry is added to the list.
    EXPECT_EQ(box->currentIndex(), -1) << name;
    EXPECT_EQ(box->lineEdit()->text(), last) << name;
    EXPECT_EQ(box->count(), count) << name;
  }
  // Typed "Completed Items Only" is no selection: the sign-in note stays hidden.
  EXPECT_TRUE(W<QLabel>("Label_SignIn")->isHidden());
  // With no selection each list reads back as -1 in the criteria.
  const search::SearchCriteria c = form_->Criteria();
  EXPECT_EQ(c.auctionType, -1);
  EXPECT_EQ(c.sortOrder, -1);
  EXPECT_EQ(c.listingEnd, -1);
  EXPECT_EQ(c.resultsPerPage, -1);
}

TEST_F(ShopTest, SignInNoteFollowsTheAuctionType) {
  ShowActive();
  auto* types = W<QComboBox>("Combo_AuctionType");
  auto* note = W<QLabel>("Label_SignIn");
  // The user's selection (keyboard in the list) and the program's both count.
  types->setCurrentIndex(2);
  QTest::keyClick(types->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(types->currentIndex(), 3);
  EXPECT_FALSE(note->isHidden());
  // Up moves back to index 2, which hides the note again.
  QTest::keyClick(types->lineEdit(), Qt::Key_Up);
  EXPECT_TRUE(note->isHidden());
  search::SearchCriteria c;
  c.auctionType = 3;
  // A value applied by the program shows the note as well.
  form_->ApplyCriteria(c);
  EXPECT_FALSE(note->isHidden());
}

TEST_F(ShopTest, CategoryChangeRefillsTheSubcategoryListEvenWhenUnchanged) {
  const int five = catalog::SubCategoryCount(5);
  // Category 5 needs more than two subcategories for index 2 to exist.
  ASSERT_GT(five, 2);
  search::SearchCriteria c;
  c.category = 5;
  c.subCategory = 2;
  form_->ApplyCriteria(c);
  auto* sub = W<QComboBox>("Combo_SubCat");
  // The list holds every subcategory of the chosen category, and a chosen category enables it.
  EXPECT_EQ(sub->count(), five);
  EXPECT_EQ(sub->currentIndex(), 2);
  EXPECT_TRUE(sub->isEnabled());
  c.subCategory = 0;
  form_->ApplyCriteria(c);  // same category again: the header entry is selected anew
  EXPECT_EQ(sub->currentIndex(), 0);
}

// ---------------------------------------------------------------- search

TEST_F(ShopTest, SearchChecksRefuseAndLeaveTheFormAsItWas) {
  struct Case {
    const char* phrase;
    int category;
    const char* min;
    const char* max;
    const char* title;  // nullptr: the search runs
    const char* text;
  };
  // Cases traced: no phrase and category 0 is refused, category 3 alone runs; a phrase of only
  // spaces runs; "cheap" and " 1x " are refused as not numeric; 10 over 9.99 is refused for order;
  // equal prices, a negative minimum and a blank minimum run.
  const Case cases[] = {
      {"", 0, "", "", "Invalid Search Phrase", kPhraseMessage},
      {"", 3, "", "", nullptr, nullptr},
      {"   ", 0, "", "", nullptr, nullptr},
      {"tv", 0, "cheap", "", "Invalid Price Value", kPriceFormat},
      {"tv", 0, "", " 1x ", "Invalid Price Value", kPriceFormat},
      {"tv", 0, "10", "9.99", "Invalid Price Value", kPriceOrder},
      {"tv", 0, "5", "10", nullptr, nullptr},
      {"tv", 0, "7", "7", nullptr, nullptr},
      {"tv", 0, "-5", "", nullptr, nullptr},
      {"tv", 0, "  ", "3", nullptr, nullptr},
  };
  for (const Case& k : cases) {
    // A fresh window and folder for each case; the fakes stay the same objects and are cleared at
    // the end of the loop.
    SetUp();  // a fresh window and fresh fakes for each case
    search::SearchCriteria c;
    c.phrase = k.phrase;
    c.category = k.category;
    c.minPrice = k.min;
    c.maxPrice = k.max;
    form_->ApplyCriteria(c);
    form_->show();
    const search::SearchCriteria before = form_->Criteria();
    form_->Command_Search_Click();
    // Labels each failure with the phrase and both prices.
    SCOPED_TRACE(std::string(k.phrase) + "|" + k.min + "|" + k.max);
    if (k.title) {
      ASSERT_EQ(messages_.shown.size(), 1U);
      EXPECT_EQ(messages_.shown[0].title, k.title);
      EXPECT_EQ(messages_.shown[0].text, k.text);
      // Both price messages and the phrase message use style 64.
      EXPECT_EQ(messages_.shown[0].style, 64);
      EXPECT_TRUE(browser_.calls.empty());
      EXPECT_EQ(closes_.closed, 0);
      EXPECT_TRUE(form_->isVisible());
      // A refused search leaves every field as it was and the window open.
      EXPECT_EQ(form_->Criteria(), before);
    } else {
      EXPECT_TRUE(messages_.shown.empty());
      EXPECT_EQ(browser_.calls.size(), 1U);
      EXPECT_EQ(closes_.closed, 1);
    }
    // The fakes are not rebuilt by SetUp, so their records are reset by hand before the next case.
    TearDown();
    browser_.calls.clear();
    messages_.shown.clear();
    closes_.closed = 0;
  }
  // Leaves a form and a folder for gtest's own TearDown.
  SetUp();
}

TEST_F(ShopTest, SearchOpensTheAddressWithTheNewWindowFlag) {
  for (const bool newWindow : {false, true}) {
    browser_.calls.clear();
    SetUp();
    WriteFile("[Global]\nLocationIDX=2\nLocation=1\n");
    W<QLineEdit>("Text_SearchTerms")->setText("red shoes");
    W<QCheckBox>("Check_NewWindow")->setChecked(newWindow);
    form_->show();
    form_->Command_Search_Click();
    ASSERT_EQ(browser_.calls.size(), 1U);
    const std::string& address = browser_.calls[0].address;
    // With a redirect host set, the address starts with that host's path and an encvar parameter.
    EXPECT_EQ(address.rfind("http://redirect.test/eb/eb.asp?v=1.0&encvar=", 0), 0U) << address;
    // The space in the phrase becomes "+" in the address.
    EXPECT_NE(address.find("red+shoes"), std::string::npos) << address;
    EXPECT_EQ(browser_.calls[0].newWindow, newWindow);
    EXPECT_TRUE(messages_.shown.empty());
    // After a successful browser call the window is closed, so it is no longer visible.
    EXPECT_FALSE(form_->isVisible());
    EXPECT_FALSE(form_->BrowserFailed());
    TearDown();
  }
  SetUp();
}

TEST_F(ShopTest, FailedBrowserShowsTheMessageWithoutTheWindowThenCloses) {
  browser_.result = false;
  W<QLineEdit>("Text_SearchTerms")->setText("lamp");
  form_->show();
  form_->Command_Search_Click();
  ASSERT_EQ(messages_.shown.size(), 1U);
  EXPECT_EQ(messages_.shown[0].title, "Failed");
  EXPECT_EQ(messages_.shown[0].text, "Failed to open Velora search results.");
  EXPECT_EQ(messages_.shown[0].style, 16);
  // The failure box comes up after the window is hidden, so it is not shown over a window about to
  // close.
  EXPECT_FALSE(messages_.shown[0].windowVisible);
  // The log shows the message first and the close event second.
  EXPECT_EQ(log_, (std::vector<std::string>{"message Failed", "close"}));
  EXPECT_TRUE(form_->BrowserFailed());
}

TEST_F(ShopTest, JumpPayPalAndCancel) {
  // PayPal, Jump to eBay and Cancel show no message even when the browser reports failure.
  browser_.result = false;  // ignored by all three
  form_->show();
  // A click on the link opens it in a new browser window and leaves the form open.
  QTest::mouseClick(W<QLabel>("Label_PayPal2"), Qt::LeftButton);
  ASSERT_EQ(browser_.calls.size(), 1U);
  EXPECT_EQ(browser_.calls[0].address, "https://paypal.test/referral");
  EXPECT_TRUE(browser_.calls[0].newWindow);
  EXPECT_EQ(closes_.closed, 0);
  // The end of the PayPal caption toggles the check box like its start.
  QTest::mouseClick(W<QLabel>("Label_PayPal3"), Qt::LeftButton);
  EXPECT_TRUE(W<QCheckBox>("Check_PayPal")->isChecked());
  // From the keyboard the link opens on Enter and on Space.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    QTest::keyClick(W<QLabel>("Label_PayPal2"), key);
  }
  // Return and Space each open the link once more: one mouse call and two keyboard calls.
  ASSERT_EQ(browser_.calls.size(), 3U);
  EXPECT_EQ(browser_.calls[2].address, "https://paypal.test/referral");
  // Drops the two keyboard calls so the Jump to eBay call below is index 1.
  browser_.calls.resize(1);
  EXPECT_EQ(closes_.closed, 0);

  B("Command_JumpEbay")->click();
  ASSERT_EQ(browser_.calls.size(), 2U);
  EXPECT_EQ(browser_.calls[1].address, "https://affiliate.test/");
  EXPECT_TRUE(browser_.calls[1].newWindow);
  // Unlike PayPal, Jump to eBay closes the form after opening the affiliate address.
  EXPECT_EQ(closes_.closed, 1);
  EXPECT_TRUE(messages_.shown.empty());

  // Shown again after the Jump closed it, so Cancel has an open window to close.
  form_->show();
  B("Command_Cancel")->click();
  EXPECT_EQ(closes_.closed, 2);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(browser_.calls.size(), 2U);
}

// ------------------------------------------------------------------ saving

TEST_F(ShopTest, SaveUnderANewNameWritesTheNameAndThirteenKeys) {
  W<QLineEdit>("Text_SearchTerms")->setText("  camera | lens ");
  W<QComboBox>("Combo_PageResults")->setCurrentIndex(3);
  W<QLineEdit>("Text_MinPrice")->setText(" 5");
  W<QCheckBox>("Check_GetItFast")->setChecked(true);
  input_.answers = {"Cameras"};
  form_->Command_Save_Click();

  ASSERT_EQ(input_.asked.size(), 1U);
  EXPECT_EQ(input_.asked[0].prompt, "Save Velora eBay search options as:");
  EXPECT_EQ(input_.asked[0].title, "Save Search Options");
  EXPECT_EQ(input_.asked[0].proposed, "");
  EXPECT_EQ(Keys("SavedSearches"), std::vector<std::string>{"Cameras"});
  // The section id comes from the fixed clock, so the name always points at the same id in this
  // test.
  EXPECT_EQ(Read("SavedSearches", "Cameras"), "200637954");
  // Thirteen keys in this order; Set As Defaults writes the same thirteen plus SECID.
  EXPECT_EQ(Keys("200637954"), (std::vector<std::string>{"SF", "STD", "AT", "SO", "SI", "SI2", "MaxP", "MinP",
                                                          "PP", "NW", "LOI", "GIF", "RPP"}));
  // The phrase is stored as typed: leading and trailing spaces and the "|" kept.
  EXPECT_EQ(Read("200637954", "SF"), "  camera | lens ");
  // With no category chosen the subcategory is stored as -1.
  EXPECT_EQ(Read("200637954", "SI2"), "-1");
  // Prices are stored as typed, without trimming.
  EXPECT_EQ(Read("200637954", "MinP"), " 5");
  EXPECT_EQ(Read("200637954", "GIF"), "1");
  // Stored as the list index, not as the entry's text.
  EXPECT_EQ(Read("200637954", "RPP"), "3");
  EXPECT_TRUE(messages_.shown.empty());
  // After saving, focus returns to Search Now.
  EXPECT_EQ(Focus(), B("Command_Search"));
}

TEST_F(ShopTest, SaveNameLengthCountsCharactersAfterTrimming) {
  struct Case {
    std::string typed;
    bool saved;
  };
  const std::string e = "\xC3\xA9";  // é, two bytes
  std::string hundredE, hundredOneE;
  // One hundred é are 200 bytes but 100 characters and are accepted; one hundred and one are
  // refused.
  for (int i = 0; i < 100; ++i) hundredE += e;
  hundredOneE = hundredE + e;
  const Case cases[] = {
      {std::string(100, 'a'), true},
      {"  " + std::string(100, 'b') + "  ", true},
      {hundredE, true},
      {std::string(101, 'c'), false},
      {hundredOneE, false},
      {"", false},
      {"    ", false},
  };
  for (const Case& k : cases) {
    SetUp();
    // This label text is what the name box proposes after a refusal.
    W<QLabel>("Label_LoadedOptionName")->setText("Loaded");
    W<QLineEdit>("Text_SearchTerms")->setText("x");
    // One answer only; a second prompt gets the fake's empty answer, which acts as cancel.
    input_.answers = {k.typed};  // after a refusal the box comes back and is cancelled
    form_->Command_Save_Click();
    SCOPED_TRACE(k.typed);
    if (k.saved) {
      EXPECT_EQ(Read("SavedSearches", k.typed), "200637954");
      EXPECT_EQ(Read("200637954", "SF"), "x");
      EXPECT_TRUE(messages_.shown.empty());
    } else {
      // A refused or cancelled name writes nothing to the options file.
      EXPECT_TRUE(FileText().empty()) << FileText();
    }
    // Only a name with text that is still refused is over-long; empty and blank names are taken as
    // cancel, without an error.
    const bool tooLong = !k.saved && !k.typed.empty() && k.typed.find_first_not_of(' ') != std::string::npos;
    if (tooLong) {
      ASSERT_EQ(messages_.shown.size(), 1U);
      EXPECT_EQ(messages_.shown[0].text, "Saved search option names can not be longer than 100 characters.");
      EXPECT_EQ(messages_.shown[0].title, "Save Error");
      EXPECT_EQ(messages_.shown[0].style, 16);
      ASSERT_EQ(input_.asked.size(), 2U);
      // After the error the box comes back proposing the loaded name, not the name that was
      // refused.
      EXPECT_EQ(input_.asked[1].proposed, "Loaded");
    } else {
      // A cancel or a save asks for the name once.
      EXPECT_EQ(input_.asked.size(), 1U);
    }
    EXPECT_EQ(Focus(), B("Command_Search"));
    TearDown();
    messages_.shown.clear();
    input_.asked.clear();
  }
  SetUp();
}

TEST_F(ShopTest, SaveUnderTheLoadedNameRewritesItsOwnSection) {
  WriteFile(kThreeSearches);
  form_->Command_Load_Click();
  // Edit loads Alpha, so Alpha becomes the loaded name.
  W<QListWidget>("ListLoadOptions")->setCurrentRow(1);  // Alpha, section 100
  form_->Command_LoadEdit_Click();
  W<QLineEdit>("Text_SearchTerms")->setText("new alpha");
  input_.answers = {"Alpha"};
  form_->Command_Save_Click();

  // The loaded name is proposed in the save box.
  EXPECT_EQ(input_.asked.at(0).proposed, "Alpha");
  // Saving under the loaded name keeps the names and their order; no entry is added or moved.
  EXPECT_EQ(Keys("SavedSearches"), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
  EXPECT_EQ(Read("SavedSearches", "Alpha"), "100");
  EXPECT_EQ(Read("100", "SF"), "new alpha");
  // The AT value loaded by Edit is written back into the same section.
  EXPECT_EQ(Read("100", "AT"), "2");
  // No section under the clock's id is made, because the old section 100 is reused.
  EXPECT_EQ(Keys("200637954"), std::vector<std::string>{});
}

TEST_F(ShopTest, APastedAddressClearsTheLoadedName) {
  WriteFile(kThreeSearches);
  form_->Command_Load_Click();
  W<QListWidget>("ListLoadOptions")->setCurrentRow(1);  // Alpha, section 100
  form_->Command_LoadEdit_Click();
  auto* phrase = W<QLineEdit>("Text_SearchTerms");
  auto* loaded = W<QLabel>("Label_LoadedOptionName");

  // An address that cannot be read changes nothing, the loaded name included.
  const std::string tooLong = "https://www.ebay.com/sch/i.html?_nkw=" + std::string(70000, 'x');
  QGuiApplication::clipboard()->setText(QString::fromStdString(tooLong));
  phrase->selectAll();
  phrase->paste();
  ASSERT_EQ(messages_.shown.size(), 1U);
  // The message gives the length of the pasted text.
  EXPECT_NE(messages_.shown[0].text.find("69 KiB long"), std::string::npos) << messages_.shown[0].text;
  // The refused paste leaves the loaded name in place.
  EXPECT_EQ(loaded->text(), "Alpha");

  // One that is read puts another search on the form: no name is proposed,
  // and the proposal saves nothing over Alpha.
  QGuiApplication::clipboard()->setText("https://www.ebay.com/sch/i.html?_nkw=pasted+lamp&LH_BIN=1");
  phrase->selectAll();
  phrase->paste();
  // "+" in the pasted phrase reads back as a space.
  EXPECT_EQ(phrase->text(), "pasted lamp");
  // A read address puts a different search on the form, so the loaded name is cleared.
  EXPECT_EQ(loaded->text(), "");
  // An empty answer cancels, so nothing is written over Alpha.
  input_.answers = {""};
  form_->Command_Save_Click();
  EXPECT_EQ(input_.asked.at(0).proposed, "");
  EXPECT_EQ(Read("SavedSearches", "Alpha"), "100");
  EXPECT_EQ(Read("100", "SF"), "alpha phrase");
  EXPECT_EQ(Read("100", "AT"), "2");
}

TEST_F(ShopTest, SaveUnderAnotherNameMakesANewSection) {
  // Another letter case is another name; an existing name that is not the
  // loaded one is pointed at a new section and its old section stays.
  for (const char* typed : {"alpha", "Zeta"}) {
    SetUp();
    WriteFile(kThreeSearches);
    form_->Command_Load_Click();
    W<QListWidget>("ListLoadOptions")->setCurrentRow(1);
    form_->Command_LoadEdit_Click();
    input_.answers = {typed};
    form_->Command_Save_Click();
    SCOPED_TRACE(typed);
    // Key names compare without regard to case, as the profile functions do:
    // "alpha" is Alpha's key, but not the loaded name, so it gets a new section.
    EXPECT_EQ(Read("SavedSearches", typed), "200637954");
    // Still three names: "alpha" took Alpha's key and "Zeta" took its own, and no name was added.
    EXPECT_EQ(Keys("SavedSearches").size(), 3U);
    EXPECT_EQ(Read("200637954", "SF"), "alpha phrase");
    EXPECT_EQ(Read("100", "SF"), "alpha phrase");  // the old sections stay
    EXPECT_EQ(Read("300", "SF"), "zeta phrase");
    TearDown();
    input_.asked.clear();
  }
  SetUp();
}

TEST_F(ShopTest, SaveAfterTheLoadedSearchWasDeletedSavesItAnew) {
  WriteFile(kThreeSearches);
  form_->Command_Load_Click();
  // Row 0 is Zeta, section 300; Edit makes it the loaded name.
  W<QListWidget>("ListLoadOptions")->setCurrentRow(0);  // Zeta, 300
  form_->Command_LoadEdit_Click();
  // The panel is opened again to delete the entry that was just loaded.
  form_->Command_Load_Click();
  // Answer 6, the Yes answer of a style 36 box, confirms the delete.
  messages_.answers = {6};
  form_->Command_LoadDelete_Click();
  // Deleting the loaded search does not clear the loaded-name label.
  EXPECT_EQ(W<QLabel>("Label_LoadedOptionName")->text(), "Zeta");
  form_->Command_LoadCancel_Click();
  input_.answers = {"Zeta"};
  form_->Command_Save_Click();
  // The loaded name's section is gone, so the save makes a new section under the clock's id.
  EXPECT_EQ(Read("SavedSearches", "Zeta"), "200637954");
  EXPECT_EQ(Read("200637954", "SF"), "zeta phrase");
}

TEST_F(ShopTest, SaveGivesATakenSectionIdAFreshOne) {
  // The id the clock would give is already taken by another search.
  WriteFile("[SavedSearches]\nOld=200637954\n[200637954]\nSF=old\n");
  W<QLineEdit>("Text_SearchTerms")->setText("new");
  input_.answers = {"New"};
  form_->Command_Save_Click();
  const std::string id = Read("SavedSearches", "New");
  EXPECT_FALSE(id.empty());
  // A different id is used, and the older search's section keeps its value.
  EXPECT_NE(id, "200637954");
  EXPECT_EQ(Read(id, "SF"), "new");
  EXPECT_EQ(Read("200637954", "SF"), "old");
}

TEST_F(ShopTest, SaveRefusesBadPricesAndWritesNothing) {
  struct Case {
    const char* min;
    const char* max;
    const char* text;
  };
  // A comma is not read as a decimal point: "1,5" is refused like a word.
  for (const Case& k : {Case{"ten", "", kPriceFormat}, Case{"", "1,5", kPriceFormat}, Case{"10", "9.5", kPriceOrder}}) {
    SetUp();
    W<QLineEdit>("Text_MinPrice")->setText(k.min);
    W<QLineEdit>("Text_MaxPrice")->setText(k.max);
    form_->Command_Save_Click();
    ASSERT_EQ(messages_.shown.size(), 1U);
    EXPECT_EQ(messages_.shown[0].title, "Invalid Price Value");
    // The price message gets a note that nothing was saved, after a blank line.
    EXPECT_EQ(messages_.shown[0].text, std::string(k.text) + "\r\n\r\nSearch options not saved.");
    EXPECT_EQ(messages_.shown[0].style, 64);
    // The price check runs before the name box, so no name is asked for.
    EXPECT_TRUE(input_.asked.empty());
    EXPECT_TRUE(FileText().empty());
    TearDown();
    messages_.shown.clear();
  }
  SetUp();
}

TEST_F(ShopTest, SetAsDefaultsReplacesTheDefaultSection) {
  // OldKey is not one of the keys a save writes, so it tells whether the section was replaced or
  // only merged into.
  WriteFile("[Default]\nOldKey=1\nSF=old\n[Global]\nLocation=3\n");
  W<QLineEdit>("Text_SearchTerms")->setText("dflt");
  W<QLineEdit>("Text_MaxPrice")->setText("word");  // no price check here
  form_->Command_SetDefault_Click();
  // OldKey is gone: the Default section is rewritten whole, with SECID as the fourteenth key.
  EXPECT_EQ(Keys("Default"), (std::vector<std::string>{"SF", "STD", "AT", "SO", "SI", "SI2", "MaxP", "MinP", "PP",
                                                        "NW", "LOI", "GIF", "RPP", "SECID"}));
  EXPECT_EQ(Read("Default", "SF"), "dflt");
  EXPECT_EQ(Read("Default", "MaxP"), "word");
  // The value from the fixed clock, as given above FixedClock.
  EXPECT_EQ(Read("Default", "SECID"), "13");
  // Sections other than Default are left as they were.
  EXPECT_EQ(Read("Global", "Location"), "3");
  ASSERT_EQ(messages_.shown.size(), 1U);
  EXPECT_EQ(messages_.shown[0].text, "Default search options have been saved.");
  EXPECT_EQ(messages_.shown[0].title, "Default Search Options");
  EXPECT_EQ(messages_.shown[0].style, 64);
  EXPECT_EQ(Focus(), B("Command_Search"));
}

// ------------------------------------------------------------------ applying

TEST_F(ShopTest, LoadSavedItemsAppliesValuesAndFallbacks) {
  const int subCount = catalog::SubCategoryCount(5);
  struct Case {
    const char* body;
    int at, rpp, si, si2;
    bool titleDesc, subEnabled, signIn;
  };
  // Traced fallbacks: an AT outside the list, negative or a word gives 0, and 2.5 gives 2; a
  // missing or out-of-range RPP gives 1; STD is true only for 1; SI2=999 falls back to 0, and
  // SI=99 gives category 0 with the subcategory list disabled.
  const Case cases[] = {
      {"AT=2\nSTD=1\nRPP=0\n", 2, 0, 0, -1, true, false, false},
      {"AT=12\nSTD=2\n", 0, 1, 0, -1, false, false, false},
      {"AT=-1\nSTD=word\n", 0, 1, 0, -1, false, false, false},
      {"AT=two\n", 0, 1, 0, -1, false, false, false},
      {"AT=3\n", 3, 1, 0, -1, false, false, true},
      {"AT=2.5\nRPP=4\n", 2, 1, 0, -1, false, false, false},
      {"SI=5\nSI2=0\n", 0, 1, 5, 0, false, true, false},
      {"SI=5\nSI2=2\n", 0, 1, 5, 2, false, true, false},
      {"SI=5\nSI2=999\n", 0, 1, 5, 0, false, true, false},
      {"SI=0\nSI2=-1\n", 0, 1, 0, -1, false, false, false},
      {"SI=99\nSI2=3\n", 0, 1, 0, -1, false, false, false},
  };
  for (const Case& k : cases) {
    SetUp();
    WriteFile(std::string("[S]\n") + k.body);
    // Start from another state so that every value is seen to be applied.
    search::SearchCriteria other;
    // A state unlike every case's expected values, so each field is seen to be overwritten by the
    // load.
    other.category = 5;
    other.subCategory = subCount - 1;
    other.auctionType = 1;
    other.titleDesc = true;
    other.resultsPerPage = 2;
    form_->ApplyCriteria(other);
    // Reads section S directly, not through a saved-search name.
    form_->loadSavedItems("S");
    const search::SearchCriteria c = form_->Criteria();
    SCOPED_TRACE(k.body);
    EXPECT_EQ(c.auctionType, k.at);
    EXPECT_EQ(c.resultsPerPage, k.rpp);
    // Category and subcategory are the SI and SI2 values where they are in range.
    EXPECT_EQ(c.category, k.si);
    EXPECT_EQ(c.subCategory, k.si2);
    EXPECT_EQ(c.titleDesc, k.titleDesc);
    EXPECT_EQ(W<QComboBox>("Combo_SubCat")->isEnabled(), k.subEnabled);
    EXPECT_EQ(W<QLabel>("Label_SignIn")->isHidden(), !k.signIn);
    TearDown();
  }
  SetUp();
}

TEST_F(ShopTest, LoadingAMissingSectionGivesTheFactoryForm) {
  search::SearchCriteria other;
  other.phrase = "x";
  other.category = 5;
  other.payPal = other.newWindow = other.getItFast = true;
  other.minPrice = "1";
  form_->ApplyCriteria(other);
  // The empty file has no Default section, so every field returns to the factory form.
  form_->loadSavedItems("Default");
  EXPECT_EQ(form_->Criteria(), search::SearchCriteria{});
  // The subcategory list is emptied, not left with category 5's entries.
  EXPECT_EQ(W<QComboBox>("Combo_SubCat")->count(), 0);
}

// ------------------------------------------------------------------ the panel

TEST_F(ShopTest, PanelOpensEmptyWithOnlyCloseAndHelp) {
  // Two files with no saved searches: one empty, one with an empty SavedSearches section.
  for (const char* file : {"", "[SavedSearches]\n[Default]\nSF=a\n"}) {
    SetUp();
    WriteFile(file);
    ShowActive();
    B("Command_Load")->click();
    EXPECT_TRUE(W<QGroupBox>("Frame_Load")->isVisible());
    EXPECT_EQ(W<QListWidget>("ListLoadOptions")->count(), 0);
    for (const char* b : {"Command_LoadSearch", "Command_LoadEdit", "Command_LoadIcon", "Command_LoadDelete"}) {
      EXPECT_FALSE(B(b)->isEnabled()) << b;
    }
    EXPECT_TRUE(B("Command_LoadCancel")->isEnabled());
    EXPECT_TRUE(B("Command_LoadHelp")->isEnabled());
    // With nothing listed, focus goes to Close, the panel's first enabled button.
    EXPECT_EQ(Focus(), B("Command_LoadCancel"));
    // Enter and a double-click on the empty list do nothing.
    QTest::keyClick(B("Command_LoadCancel")->window(), Qt::Key_Return);
    QTest::mouseDClick(W<QListWidget>("ListLoadOptions")->viewport(), Qt::LeftButton);
    form_->ListLoadOptions_DblClick();
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(browser_.calls.empty());
    EXPECT_EQ(closes_.closed, 0);
    EXPECT_TRUE(W<QLabel>("Label_LoadedOptionName")->text().isEmpty());
    TearDown();
  }
  SetUp();
}

TEST_F(ShopTest, PanelListsNamesInFileOrderAndDisablesTheForm) {
  WriteFile(kThreeSearches);
  ShowActive();
  B("Command_Load")->click();
  // File order, not sorted: Zeta, Alpha, Mid.
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
  EXPECT_EQ(W<QListWidget>("ListLoadOptions")->currentRow(), 0);
  EXPECT_EQ(Focus(), B("Command_LoadSearch"));
  // The main form's inputs and commands are disabled while the panel is open.
  for (const char* name : {"Frame_Auction", "Frame_Cats", "Frame_Price", "Frame_Sort", "Frame_List", "Command_Load",
                           "Command_Search", "Command_Save", "Command_SetDefault", "Text_SearchTerms",
                           "Check_TitleDesc", "Check_NewWindow"}) {
    EXPECT_FALSE(W<QWidget>(name)->isEnabled()) << name;
  }
  // Buttons that do not touch the form stay usable.
  for (const char* name : {"Command_JumpEbay", "Command_Options", "Command_About", "Command_Cancel"}) {
    EXPECT_TRUE(W<QWidget>(name)->isEnabled()) << name;
  }
  // Closing restores the whole form as it was.
  const search::SearchCriteria before = form_->Criteria();
  B("Command_LoadCancel")->click();
  EXPECT_TRUE(W<QGroupBox>("Frame_Load")->isHidden());
  EXPECT_FALSE(W<QGroupBox>("Frame_Load")->isEnabled());
  for (const char* name : {"Frame_Auction", "Frame_Cats", "Frame_Price", "Frame_Sort", "Frame_List", "Command_Load",
                           "Command_Search", "Command_Save", "Command_SetDefault", "Text_SearchTerms",
                           "Check_TitleDesc", "Check_NewWindow"}) {
    EXPECT_TRUE(W<QWidget>(name)->isEnabled()) << name;
  }
  // Opening and closing the panel does not load anything into the form.
  EXPECT_EQ(form_->Criteria(), before);
  // Focus returns to Load Search, which opened the panel.
  EXPECT_EQ(Focus(), B("Command_Load"));
}

TEST_F(ShopTest, PanelSearchThatFailsItsCheckKeepsThePanel) {
  // A saved search with no phrase and category 0, which the search check refuses.
  WriteFile("[SavedSearches]\nEmpty=1\n[1]\nSF=\nSI=0\n");
  ShowActive();
  B("Command_Load")->click();
  B("Command_LoadSearch")->click();
  ASSERT_EQ(messages_.shown.size(), 1U);
  EXPECT_EQ(messages_.shown[0].title, "Invalid Search Phrase");
  EXPECT_EQ(closes_.closed, 0);
  EXPECT_TRUE(W<QGroupBox>("Frame_Load")->isVisible());
  // The panel stays open and the form stays disabled after the refusal.
  EXPECT_FALSE(W<QLineEdit>("Text_SearchTerms")->isEnabled());
  EXPECT_TRUE(B("Command_Search")->isEnabled());
  // Search Now is the default button again, though the panel is still shown.
  EXPECT_EQ(form_->DefaultButton(), B("Command_Search"));
  // The name is set before the check refuses the search.
  EXPECT_EQ(W<QLabel>("Label_LoadedOptionName")->text(), "Empty");
  B("Command_LoadCancel")->click();
  EXPECT_TRUE(W<QLineEdit>("Text_SearchTerms")->isEnabled());
}

TEST_F(ShopTest, DoubleClickOnAnEntrySearchesIt) {
  WriteFile(kThreeSearches);
  ShowActive();
  B("Command_Load")->click();
  auto* list = W<QListWidget>("ListLoadOptions");
  QCoreApplication::processEvents();  // let the list lay out its entries
  // Row 1, Alpha; an empty rectangle would mean the list has not laid out yet.
  const QRect alpha = list->visualItemRect(list->item(1));
  ASSERT_FALSE(alpha.isEmpty());
  // The view acts on a double-click only on the entry pressed just before.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, alpha.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, alpha.center());
  ASSERT_EQ(browser_.calls.size(), 1U);
  EXPECT_NE(browser_.calls[0].address.find("alpha"), std::string::npos);
  // The search runs Alpha's phrase and then closes the window once.
  EXPECT_EQ(closes_.closed, 1);
}

TEST_F(ShopTest, EditLoadsTheSearchAndHidesThePanel) {
  WriteFile(kThreeSearches);
  ShowActive();
  B("Command_Load")->click();
  W<QListWidget>("ListLoadOptions")->setCurrentRow(2);  // Mid: no phrase, category 5
  B("Command_LoadEdit")->click();
  EXPECT_TRUE(W<QGroupBox>("Frame_Load")->isHidden());
  EXPECT_EQ(W<QLabel>("Label_LoadedOptionName")->text(), "Mid");
  // Mid has no SI2, so the subcategory falls to the first entry, index 0.
  EXPECT_EQ(form_->Criteria().category, 5);
  EXPECT_EQ(form_->Criteria().subCategory, 0);
  EXPECT_TRUE(W<QLineEdit>("Text_SearchTerms")->isEnabled());
  // Focus goes back to Load Search, as after Close.
  EXPECT_EQ(Focus(), B("Command_Load"));
  EXPECT_EQ(closes_.closed, 0);
  EXPECT_TRUE(browser_.calls.empty());
}

// A click on the blank part of the list clears the selection: the actions on
// an entry are disabled, and Edit or Search run anyway change nothing.
TEST_F(ShopTest, PanelActionsFollowTheSelection) {
  WriteFile(kThreeSearches);
  ShowActive();
  W<QLineEdit>("Text_SearchTerms")->setText("unsaved phrase");
  B("Command_Load")->click();
  auto* list = W<QListWidget>("ListLoadOptions");
  const QRect last = list->visualItemRect(list->item(list->count() - 1));
  // Twenty pixels below the last entry is blank list area, which clears the selection.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
  ASSERT_TRUE(list->selectedItems().isEmpty());
  for (const char* name : {"Command_LoadSearch", "Command_LoadEdit", "Command_LoadIcon", "Command_LoadDelete"}) {
    EXPECT_FALSE(B(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(B("Command_LoadCancel")->isEnabled());
  // With no selection, Return on the list, Edit and Search do nothing and show no message.
  QTest::keyClick(list, Qt::Key_Return);
  form_->Command_LoadEdit_Click();
  form_->Command_LoadSearch_Click();
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(browser_.calls.empty());
  // No search was loaded, so the loaded name stays empty.
  EXPECT_TRUE(W<QLabel>("Label_LoadedOptionName")->text().isEmpty());

  list->setCurrentRow(1);
  for (const char* name : {"Command_LoadSearch", "Command_LoadEdit", "Command_LoadIcon", "Command_LoadDelete"}) {
    EXPECT_TRUE(B(name)->isEnabled()) << name;
  }
  B("Command_LoadCancel")->click();
  // The form still holds the phrase typed before the panel was opened.
  EXPECT_EQ(W<QLineEdit>("Text_SearchTerms")->text(), "unsaved phrase");
}

TEST_F(ShopTest, DeleteRemovesNameAndSectionAndSelectsTheEntryBefore) {
  struct Case {
    int row;
    std::vector<std::string> left;
    int selected;
    const char* goneSection;
  };
  // Rows traced: deleting the first row leaves Alpha, Mid with row 0 selected; the last, Zeta,
  // Alpha with row 1; the middle, Zeta, Mid with row 0, the entry before.
  const Case cases[] = {
      {0, {"Alpha", "Mid"}, 0, "300"},
      {2, {"Zeta", "Alpha"}, 1, "200"},
      {1, {"Zeta", "Mid"}, 0, "100"},
  };
  for (const Case& k : cases) {
    SetUp();
    WriteFile(kThreeSearches);
    // A loaded name that must survive the delete, whichever row is removed.
    W<QLabel>("Label_LoadedOptionName")->setText("Zeta");
    ShowActive();
    B("Command_Load")->click();
    W<QListWidget>("ListLoadOptions")->setCurrentRow(k.row);
    const std::string name = ListEntries()[static_cast<std::size_t>(k.row)];
    // Yes to the confirmation box.
    messages_.answers = {6};
    B("Command_LoadDelete")->click();
    SCOPED_TRACE(name);
    ASSERT_EQ(messages_.shown.size(), 1U);
    EXPECT_EQ(messages_.shown[0].text, "Are you sure you want to delete '" + name + "' search options?");
    EXPECT_EQ(messages_.shown[0].title, "Confirm Delete");
    EXPECT_EQ(messages_.shown[0].style, 36);
    EXPECT_EQ(ListEntries(), k.left);
    EXPECT_EQ(Keys("SavedSearches"), k.left);
    // After the delete the entry before is selected, or the new first entry when row 0 went.
    EXPECT_EQ(W<QListWidget>("ListLoadOptions")->currentRow(), k.selected);
    EXPECT_EQ(Focus(), B("Command_LoadSearch"));
    EXPECT_TRUE(Keys(k.goneSection).empty());
    EXPECT_EQ(Sections().size(), 5U);  // Global, SavedSearches, two searches, Default
    EXPECT_EQ(Read("Default", "SF"), "default");
    EXPECT_EQ(Read("Global", "LocationIDX"), "2");
    // The loaded-name label is not cleared, even when Zeta itself was deleted.
    EXPECT_EQ(W<QLabel>("Label_LoadedOptionName")->text(), "Zeta");
    TearDown();
    messages_.shown.clear();
  }
  SetUp();
}

TEST_F(ShopTest, DeletingTheOnlyEntryLeavesCloseAndHelp) {
  WriteFile("[SavedSearches]\nOnly=7\n[7]\nSF=a\n");
  ShowActive();
  B("Command_Load")->click();
  messages_.answers = {6};
  B("Command_LoadDelete")->click();
  EXPECT_TRUE(ListEntries().empty());
  EXPECT_FALSE(B("Command_LoadSearch")->isEnabled());
  EXPECT_FALSE(B("Command_LoadDelete")->isEnabled());
  // With the list empty, focus moves to Close.
  EXPECT_EQ(Focus(), B("Command_LoadCancel"));
  EXPECT_TRUE(Keys("7").empty());
}

TEST_F(ShopTest, DeleteAnsweredNoOrWithoutSelectionChangesNothing) {
  WriteFile(kThreeSearches);
  B("Command_Load")->click();
  // 7 answers No, so the file stays byte for byte as written.
  messages_.answers = {7};
  form_->Command_LoadDelete_Click();
  EXPECT_EQ(FileText(), kThreeSearches);
  EXPECT_EQ(ListEntries().size(), 3U);
  // With no selection, the delete asks nothing: the message count stays at one.
  W<QListWidget>("ListLoadOptions")->clearSelection();
  form_->Command_LoadDelete_Click();
  EXPECT_EQ(messages_.shown.size(), 1U);
  EXPECT_EQ(FileText(), kThreeSearches);
}

TEST_F(ShopTest, DeleteOfANameWithoutSectionIdRemovesOnlyTheName) {
  // Row 0 is Ghost, whose id is empty.
  WriteFile("[SavedSearches]\nGhost=\nReal=1\n[1]\nSF=real\n[Default]\nSF=d\n");
  B("Command_Load")->click();
  messages_.answers = {6};
  form_->Command_LoadDelete_Click();
  EXPECT_EQ(Keys("SavedSearches"), std::vector<std::string>{"Real"});
  EXPECT_EQ(Read("1", "SF"), "real");
  EXPECT_EQ(Read("Default", "SF"), "d");
  // Only the name goes: SavedSearches, section 1 and Default remain.
  EXPECT_EQ(Sections().size(), 3U);
}

TEST_F(ShopTest, HelpButtonOpensTheHelp) {
  B("Command_Load")->click();
  B("Command_LoadHelp")->click();
  // The help fake counts one call, and the panel stays open.
  EXPECT_EQ(help_.shown, 1);
  EXPECT_TRUE(W<QGroupBox>("Frame_Load")->isVisibleTo(form_.get()));
}

// ---------------------------------------------------------- desktop launcher

TEST_F(ShopTest, AddIconWritesTheLauncher) {
  // Three searches: one with a phrase, one with a category but no phrase, one with a phrase and
  // category 0.
  WriteFile("[SavedSearches]\nCameras=200637954\nNoPhrase=2\nAllCats=3\n"
            "[200637954]\nSF=camera\nSI=0\n[2]\nSF=\nSI=5\n[3]\nSF=lens\nSI=0\n");
  B("Command_Load")->click();
  // Row 0 twice, to see a second icon for the same name.
  for (int row : {0, 1, 2, 0}) {
    W<QListWidget>("ListLoadOptions")->setCurrentRow(row);
    B("Command_LoadIcon")->click();
  }
  ASSERT_EQ(shells_.state.shortcuts.size(), 4U);
  const auto& s = shells_.state.shortcuts[0];
  // The path joins the desktop folder, the search name, a fixed suffix and the launcher extension.
  EXPECT_EQ(s.path, "/home/user/Desktop/Cameras - eBay fast search.desktop");
  EXPECT_EQ(s.description, "Velora eBay Fast Search for Cameras");
  EXPECT_EQ(s.targetPath, "/opt/velora/ZivavovUri");
  // The target is the program folder joined to the program file, and the argument is the section
  // id after " -sk9".
  EXPECT_EQ(s.arguments, " -sk9 200637954");
  EXPECT_EQ(s.windowStyle, 1);
  EXPECT_EQ(s.workingDirectory, "/opt/velora/");
  EXPECT_EQ(shells_.state.shortcuts[1].arguments, " -sk9 2");
  // A second icon for the same name uses the same path.
  EXPECT_EQ(shells_.state.shortcuts[3].path, s.path);
  ASSERT_EQ(messages_.shown.size(), 4U);
  EXPECT_EQ(messages_.shown[0].text, "Your new Velora quick search icon has been created!\r\nPlease check your Windows Desktop.");
  EXPECT_EQ(messages_.shown[0].title, "Velora Desktop Icon");
  EXPECT_EQ(messages_.shown[0].style, 64);
  // The panel stays as it was.
  EXPECT_TRUE(W<QGroupBox>("Frame_Load")->isVisibleTo(form_.get()));
  // Adding icons leaves the panel open and the selection where it was.
  EXPECT_EQ(W<QListWidget>("ListLoadOptions")->currentRow(), 0);
}

// On Windows the shortcut is a ".lnk" file in the desktop folder, and it
// starts the program's ".exe".
TEST_F(ShopTest, AddIconNamesTheShortcutAsTheSystemDoes) {
  shells_.state.desktop = "C:\\Users\\me\\Desktop";
  context_.programFolder = "C:\\Program Files\\Velora\\";
  context_.programFile = "ZivavovUri.exe";
  context_.folderSeparator = "\\";
  context_.shortcutExtension = ".lnk";
  // A new form is made after the context changes; the close watcher is not installed on this one.
  form_ = std::make_unique<Form_Shop>(context_);
  messages_.window = form_.get();
  WriteFile("[SavedSearches]\nCameras=7\n[7]\nSF=camera\nSI=0\n");
  B("Command_Load")->click();
  W<QListWidget>("ListLoadOptions")->setCurrentRow(0);
  B("Command_LoadIcon")->click();
  ASSERT_EQ(shells_.state.shortcuts.size(), 1U);
  // The folder separator comes from the context, so a backslash joins the desktop folder and the
  // name.
  EXPECT_EQ(shells_.state.shortcuts[0].path, "C:\\Users\\me\\Desktop\\Cameras - eBay fast search.lnk");
  EXPECT_EQ(shells_.state.shortcuts[0].targetPath, "C:\\Program Files\\Velora\\ZivavovUri.exe");
  EXPECT_EQ(shells_.state.shortcuts[0].workingDirectory, "C:\\Program Files\\Velora\\");
}

TEST_F(ShopTest, AddIconRefusesASearchWithoutPhraseOrCategory) {
  // Four rows refused the same way: a phrase of spaces with category 0, an id with no section, a
  // phrase with an SI that is not a number, and a name with no id.
  WriteFile("[SavedSearches]\nBlanks=1\nMissing=2\nWordCat=3\nNoKey=\n"
            "[1]\nSF=   \nSI=0\n[3]\nSF=shoes\nSI=x\n");
  B("Command_Load")->click();
  for (int row = 0; row < 4; ++row) {
    W<QListWidget>("ListLoadOptions")->setCurrentRow(row);
    form_->Command_LoadIcon_Click();
    ASSERT_EQ(messages_.shown.size(), static_cast<std::size_t>(row + 1));
    EXPECT_EQ(messages_.shown.back().title, "Invalid Search Phrase") << row;
    EXPECT_EQ(messages_.shown.back().text, kInvalidIcon) << row;
    EXPECT_EQ(messages_.shown.back().style, 64) << row;
  }
  // The shell is never made for a refused row.
  EXPECT_EQ(shells_.created, 0);
  EXPECT_TRUE(shells_.state.shortcuts.empty());
}

TEST_F(ShopTest, AddIconWithoutSelectionAsksForOne) {
  WriteFile("[SavedSearches]\nA=1\n[1]\nSF=a\n");
  B("Command_Load")->click();
  W<QListWidget>("ListLoadOptions")->clearSelection();
  form_->Command_LoadIcon_Click();
  ASSERT_EQ(messages_.shown.size(), 1U);
  EXPECT_EQ(messages_.shown[0].text, "Plese select a saved search in order to create a Velora quick search shortcut.");
  EXPECT_EQ(messages_.shown[0].title, "Velora Desktop Icon");
  // Style 48, like the other icon errors below.
  EXPECT_EQ(messages_.shown[0].style, 48);
  EXPECT_EQ(shells_.created, 0);
}

TEST_F(ShopTest, AddIconReportsTheMostRecentError) {
  struct Case {
    const char* name;
    bool shellUnavailable;
    std::string description, source;
  };
  // A slash in the name makes the path point into a subfolder, so saving the shortcut fails there.
  const Case cases[] = {
      {"a/b", false, "Unable to save shortcut \"/home/user/Desktop/a/b - eBay fast search.desktop\".",
       "WshShortcut.Save"},
      // Every step after a missing shell object fails in turn; the last one is reported.
      {"plain", true, "Object required", "ZivavovUri"},
  };
  for (const Case& k : cases) {
    SetUp();
    WriteFile(std::string("[SavedSearches]\n") + k.name + "=5\n[5]\nSF=x\nSI=0\n");
    // With the shell unavailable each later step fails, and only the last error is shown.
    shells_.unavailable = k.shellUnavailable;
    B("Command_Load")->click();
    form_->Command_LoadIcon_Click();
    SCOPED_TRACE(k.name);
    ASSERT_EQ(messages_.shown.size(), 1U);
    EXPECT_EQ(messages_.shown[0].text,
              "There was an error creating your Velora quick search desktop icon.\r\n" + k.description + "\r\n" +
                  k.source);
    EXPECT_EQ(messages_.shown[0].title, "Velora Desktop Icon");
    EXPECT_EQ(messages_.shown[0].style, 48);
    EXPECT_TRUE(shells_.state.shortcuts.empty());
    TearDown();
    messages_.shown.clear();
    shells_.unavailable = false;
  }
  SetUp();
}

TEST_F(ShopTest, AddIconWithoutADesktopFolderWritesNothing) {
  WriteFile("[SavedSearches]\nA=5\n[5]\nSF=x\nSI=0\n");
  // No desktop folder: style 48 error, no shortcut.
  shells_.state.desktop = "";
  B("Command_Load")->click();
  form_->Command_LoadIcon_Click();
  ASSERT_EQ(messages_.shown.size(), 1U);
  EXPECT_EQ(messages_.shown[0].style, 48);
  EXPECT_TRUE(shells_.state.shortcuts.empty());
}

// ------------------------------------------------------------- the real boxes

// Answers the next modal box as a user would, once it is up.
template <typename Act>
void WhenModalOpens(Act act) {
  // A zero timer runs from the event loop that the modal box's own exec starts, so the lambda sees
  // the box already open.
  QTimer::singleShot(0, [act] {
    // The box opened by the blocking call in the test body is the active modal widget.
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    // An ASSERT in the lambda only leaves the lambda; the blocking call still returns once the box
    // is answered.
    act(modal);
  });
}

TEST_F(ShopTest, WithoutARedirectHostSearchNowOpensTheSitePage) {
  // With no redirect host the search goes straight to the site address.
  context_.redirectHost.clear();
  W<QLineEdit>("Text_SearchTerms")->setText("red shoes");
  W<QComboBox>("Combo_SortOptions")->setCurrentIndex(2);
  form_->show();
  form_->Command_Search_Click();
  ASSERT_EQ(browser_.calls.size(), 1U);
  // Sort index 2 becomes _sop=15 in the address, the same value that selects index 2 when read
  // back from a pasted address.
  EXPECT_EQ(browser_.calls[0].address, "https://www.ebay.com/sch/i.html?_nkw=red+shoes&_sacat=0&_sop=15&_ipg=60");
}

TEST_F(ShopTest, AnAddressPastedAsTheWholePhraseFillsTheForm) {
  // Tracking and previous-search parameters the form does not use, after the search fields.
  const std::string site =
      "https://www.ebay.com/sch/i.html?_nkw=red+shoes&_sacat=20081&LH_Auction=1&_sop=15&_udhi=30"
      "&_from=R40&_trksid=p2334524.m570.l1313&_odkw=red+shoe&_osacat=0";
  ASSERT_GT(site.size(), 100U);  // longer than the box takes
  W<QCheckBox>("Check_NewWindow")->setChecked(true);
  auto* phrase = W<QLineEdit>("Text_SearchTerms");
  // Leading spaces and a trailing newline are trimmed before the address is read.
  QGuiApplication::clipboard()->setText(QString::fromStdString("  " + site + "\n"));
  phrase->selectAll();
  phrase->paste();

  EXPECT_EQ(phrase->text(), "red shoes");
  // Category 20081 selects category entry 1 with its first subcategory.
  EXPECT_EQ(W<QComboBox>("Combo_Cats")->currentIndex(), 1);
  EXPECT_EQ(W<QComboBox>("Combo_SubCat")->currentIndex(), 0);
  // LH_Auction=1 selects auction type 1; _udhi=30 fills the maximum price.
  EXPECT_EQ(W<QComboBox>("Combo_AuctionType")->currentIndex(), 1);
  EXPECT_EQ(W<QComboBox>("Combo_SortOptions")->currentIndex(), 2);
  EXPECT_EQ(W<QLineEdit>("Text_MaxPrice")->text(), "30");
  // The new-window choice is not taken from the address.
  EXPECT_TRUE(W<QCheckBox>("Check_NewWindow")->isChecked());  // how to open stays the user's
  EXPECT_TRUE(messages_.shown.empty());

  // What the form cannot hold is listed in one information box.
  QGuiApplication::clipboard()->setText("https://www.ebay.com/sch/i.html?_nkw=lamp&_sop=12&LH_Sold=1");
  phrase->selectAll();
  phrase->paste();
  EXPECT_EQ(phrase->text(), "lamp");
  ASSERT_EQ(messages_.shown.size(), 1U);
  EXPECT_EQ(messages_.shown[0].style, 64);
  // Each field the form cannot hold gets its own "- " line after a CR LF.
  EXPECT_NE(messages_.shown[0].text.find("\r\n- the site's sort order “Best Match”"), std::string::npos);
  EXPECT_NE(messages_.shown[0].text.find("\r\n- sold items only"), std::string::npos);
}

TEST_F(ShopTest, OnlyAWholePastedAddressIsRead) {
  auto* phrase = W<QLineEdit>("Text_SearchTerms");
  const QString site = "https://www.ebay.com/sch/i.html?_nkw=lamp";
  // Pasted after other text: an odd phrase, but the user's.
  QGuiApplication::clipboard()->setText(site);
  phrase->setText("see ");
  phrase->end(false);
  phrase->paste();
  // Pasted after text, the address stays as text.
  EXPECT_EQ(phrase->text(), "see " + site);
  // Typed: never read half-way.
  QGuiApplication::clipboard()->setText("something else");
  phrase->clear();
  // Typed key by key, the address is never read.
  QTest::keyClicks(phrase, site);
  EXPECT_EQ(phrase->text(), site);
  // Pasted, but no search address.
  QGuiApplication::clipboard()->setText("https://www.ebay.com/itm/12345");
  phrase->selectAll();
  phrase->paste();
  EXPECT_EQ(phrase->text(), "https://www.ebay.com/itm/12345");
  // An item address is no search address: the text stays and the category is unchanged.
  EXPECT_EQ(W<QComboBox>("Combo_Cats")->currentIndex(), 0);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ShopTest, AnAddressThatCannotBeReadSaysSoAndChangesNothing) {
  W<QLineEdit>("Text_SearchTerms")->setText("kept");
  // %ZZ is not a valid percent escape, so the read fails and returns false.
  EXPECT_FALSE(form_->ReadSearchAddress("https://www.ebay.com/sch/i.html?_nkw=%ZZ"));
  EXPECT_EQ(W<QLineEdit>("Text_SearchTerms")->text(), "kept");
  ASSERT_EQ(messages_.shown.size(), 1U);
  EXPECT_EQ(messages_.shown[0].style, 48);
  // The message quotes the part that could not be read.
  EXPECT_NE(messages_.shown[0].text.find("“%ZZ”"), std::string::npos) << messages_.shown[0].text;
}

TEST(QtBoxesTest, MessageBoxMapsStylesAndAnswers) {
  QtMessageBox box;
  WhenModalOpens([](QWidget* modal) {
    auto* m = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->icon(), QMessageBox::Question);
    EXPECT_EQ(m->windowTitle(), "Confirm Delete");
    // A name is shown as typed, never as markup, and CR LF is one break.
    EXPECT_EQ(m->text(), "delete '<b>x</b>'?\nsure");
    EXPECT_EQ(m->textFormat(), Qt::PlainText);
    // Style 36 shows a question box, and Yes gives 6.
    m->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(box.MsgBox("delete '<b>x</b>'?\r\nsure", 36, "Confirm Delete"), 6);

  // Escape on a style 36 box gives 7, the No answer.
  WhenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  EXPECT_EQ(box.MsgBox("q", 36, "t"), 7);

  WhenModalOpens([](QWidget* modal) {
    auto* m = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->icon(), QMessageBox::Critical);
    // Style 16 shows a critical box, and Ok gives 1.
    m->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(box.MsgBox("Failed to open Velora search results.", 16, "Failed"), 1);
}

TEST(QtBoxesTest, InputBoxGivesTheTextOrEmptyOnCancel) {
  QtInputBox input;
  WhenModalOpens([](QWidget* modal) {
    auto* d = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->labelText(), "Save Velora eBay search options as:");
    EXPECT_EQ(d->textValue(), "Loaded");
    // The box proposes the given text; the typed replacement is returned on accept.
    d->setTextValue("Cameras");
    d->accept();
  });
  EXPECT_EQ(input.InputBox("Save Velora eBay search options as:", "Save Search Options", "Loaded"), "Cameras");
  // Rejected, the box returns an empty string whatever was proposed.
  WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(input.InputBox("p", "t", "proposed"), "");
}

TEST(QtBoxesTest, SystemClockIsLocalTime) {
  // The precise clock, as Qt reads it: std::time may read a coarser one that
  // lags behind by a few milliseconds, across a second's turn.
  const auto seconds = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
  const std::time_t before = seconds();
  std::tm now = SystemClock().Now();
  const std::time_t after = seconds();
  // mktime reads the tm as local time; a clock giving another zone's time would fall outside the
  // window around the call, unless that zone's offset is zero.
  const std::time_t back = std::mktime(&now);
  EXPECT_GE(back, before);
  EXPECT_LE(back, after);
}

}  // namespace
}  // namespace velora::ui

int main(int argc, char** argv) {
  // The window tests draw offscreen, also when the test list is taken.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Built before any test runs, since every window and box needs an application object.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
