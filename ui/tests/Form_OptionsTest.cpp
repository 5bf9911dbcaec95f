// Form_Options against the in-memory shell and a real options file in a
// temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/Fakes.h"
#include "storage/cInifile.h"
#include "ui/BrowserIntegration.h"
#include "ui/Form_Options.h"
#include "ui/Services.h"
#include "ui/Windows.h"
#include "ui/tests/TestSupport.h"

namespace velora::ui {
namespace {

using platform::testing::FakeShellFactory;
using platform::testing::FakeShellState;
using testing::CloseModalWindowLater;
using testing::EnsureApplication;

// Records every box the window asks for and answers 1, the OK answer, so no test waits on a modal
// box.
class FakeMessageBox final : public IMessageBox {
 public:
  struct Shown {
    std::string text;
    int style;
    std::string title;
  };
  int MsgBox(const std::string& text, int style, const std::string& title) override {
    shown.push_back({text, style, title});
    return 1;
  }
  std::vector<Shown> shown;
};

// An options file with a ship-to choice, one saved search and a Default section whose SECID marks
// stored defaults; several tests compare the file text with it byte for byte to show that nothing
// was written.
constexpr const char* kWithDefaults =
    "[Global]\nLocation=2\nLocationIDX=1\n"
    "[SavedSearches]\nred shoes=200637954\n"
    "[200637954]\nSF=red shoes\n"
    "[Default]\nSF=red shoes\nSTD=1\nSECID=31\n";

// Each test gets a fresh temporary folder for options.ini, a fake shell, a fake help and the
// recording message box, all wired into context_; owner_ stands for the main window.
class Form_OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The file is not created here: tests that need contents write them with WriteOptions, and the
    // others start without a file.
    context_.optionsPath = dir_.filePath(QStringLiteral("options.ini")).toStdString();
    context_.programFolder = "/opt/velora/";
    context_.shells = &shells_;
    context_.help = &help_;
    context_.messages = &messages_;
  }

  // Truncates, so each call replaces the whole file; loops use it to reset the state between
  // cases.
  void WriteOptions(const std::string& text) {
    QFile file(QString::fromStdString(context_.optionsPath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  std::string OptionsText() const {
    QFile file(QString::fromStdString(context_.optionsPath));
    // The marker tells a missing file apart from an empty one.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  // Reads one value through the program's own ini reader, the same class the window writes with.
  std::string Stored(std::string_view section, std::string_view key) const {
    storage::cInifile ini;
    ini.Path(context_.optionsPath);
    ini.Section(section);
    ini.Key(key);
    return ini.Value();
  }

  // Parented to owner_, so constructing the window already disables owner_.
  std::unique_ptr<Form_Options> Open() { return std::make_unique<Form_Options>(context_, &owner_); }

  template <class T>
  static T* Child(Form_Options& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static QComboBox* Locations(Form_Options& w) { return Child<QComboBox>(w, "Combo_Location"); }
  static QString Caption(Form_Options& w, const char* button) { return Child<QPushButton>(w, button)->text(); }

  // A QWidget cannot be created before a QApplication exists; declaring this member first makes it
  // initialise first.
  bool application_ = EnsureApplication();  // before any widget member
  QTemporaryDir dir_;
  QWidget owner_;
  FakeShellFactory shells_;
  platform::testing::FakeHelp help_;
  FakeMessageBox messages_;
  AppContext context_;
};

// Checks the captions and tips set at construction, the six ship-to entries each with its item
// data, and that the owner is disabled while the window stays enabled.
TEST_F(Form_OptionsTest, OpeningShowsTheFixedTextsAndTheSixLocationsWithTheirCodes) {
  auto window = Open();
  EXPECT_EQ(window->windowTitle(), "Velora : eBay - Options");
  struct Control {
    const char* name;
    const char* text;
    const char* toolTip;
  };
  const Control buttons[] = {
      {"Command_OK", "OK", "Save and close options screen"},
      {"Command_Cancel", "Cancel", "Close options screen"},
      {"Command_Help", "Help", "Show Velora help"},
      {"Command_ResetDefaultsB", nullptr, "This will clear your default options"},
      {"Command_InstallIECtxt", "Install IE Context Menu Fast Search Option",
       "Install or Uninstall Velora right click menu option"},
      {"Command_InstallIEBtn", "Install IE Quick Launch Button", "Install or Uninstall Velora IE button Icon"},
  };
  for (const auto& b : buttons) {
    auto* button = Child<QPushButton>(*window, b.name);
    // The reset button's caption depends on the file and is checked in the activation tests, so
    // only its tooltip is checked here.
    if (b.text != nullptr) {
      EXPECT_EQ(button->text(), b.text) << b.name;
    }
    EXPECT_EQ(button->toolTip(), b.toolTip) << b.name;
  }
  EXPECT_EQ(Child<QGroupBox>(*window, "Frame_Location")->title(), "Miscellaneous Options");
  EXPECT_EQ(Child<QGroupBox>(*window, "Frame_IEItems")->title(), "Internet Explorer Integration");
  EXPECT_EQ(Child<QLabel>(*window, "Label_LocationTxt")->text(), "Search Items Available To:");
  EXPECT_EQ(Child<QLabel>(*window, "Label1")->text(), "Clear Default Options:");
  EXPECT_EQ(Child<QLabel>(*window, "Label_LocationDef")->text(),
            "\"Available to\" means the seller will ship to that location.");

  QComboBox* list = Locations(*window);
  EXPECT_TRUE(list->isEditable());
  EXPECT_EQ(list->toolTip(), "Choose your ship-to country");
  const std::pair<const char*, int> expected[] = {{"United States", 1}, {"Canada", 2},
                                                  {"United Kingdom", 3}, {"Australia", 15},
                                                  {"Any Country/Region", -15}, {"APO / FPO", 225}};
  // ASSERT, so the loop never reads past the end of the list.
  ASSERT_EQ(list->count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list->itemText(i), expected[i].first);
    EXPECT_EQ(list->itemData(i).toInt(), expected[i].second);
  }
  // The owner waits while the window is open; the window itself stays usable.
  EXPECT_FALSE(owner_.isEnabled());
  EXPECT_TRUE(window->isEnabled());
}

TEST_F(Form_OptionsTest, OpeningSelectsTheStoredPositionOrFallsBackToTheFirst) {
  // Stored text and the expected index: spaces around a number are accepted and 2.5 becomes 2,
  // while empty, out-of-range, negative, overflowing or non-numeric text all fall back to 0.
  const std::pair<const char*, int> cases[] = {
      {nullptr, 0},  // no Global section at all
      {"4", 4},  {"5", 5}, {" 3 ", 3}, {"2.5", 2},  // halves go to the even neighbour
      {"", 0},   {"6", 0}, {"-1", 0},  {"99999999999", 0}, {"abc", 0}, {"1e2", 0},
  };
  for (const auto& [stored, position] : cases) {
    // nullptr writes an empty file, so there is no Global section at all.
    WriteOptions(stored == nullptr ? std::string() : "[Global]\nLocationIDX=" + std::string(stored) + "\n");
    auto window = Open();
    EXPECT_EQ(Locations(*window)->currentIndex(), position) << (stored ? stored : "(missing)");
    EXPECT_EQ(Locations(*window)->count(), 6);
  }
}

// The first case keeps stored position 4, whose item code is -15; the second picks position 5 over
// a file holding Location=1; the third starts from an empty file and writes position 0 with code
// 1.
TEST_F(Form_OptionsTest, OkWritesTheCodeThenThePositionAndEnablesTheOwner) {
  const struct {
    const char* file;
    int choose;  // -1: keep the stored choice
    const char* location;
    const char* position;
  } cases[] = {
      {"[Global]\nLocationIDX=4\n", -1, "-15", "4"},
      {"[Global]\nLocation=1\nLocationIDX=0\n", 5, "225", "5"},
      {"", -1, "1", "0"},
  };
  for (const auto& c : cases) {
    WriteOptions(c.file);
    auto window = Open();
    if (c.choose >= 0) Locations(*window)->setCurrentIndex(c.choose);
    // Called directly instead of through a click, so no event loop is needed; the window still
    // ends with Accepted.
    window->Command_OK_Click();
    EXPECT_EQ(Stored("Global", "Location"), c.location) << c.file;
    EXPECT_EQ(Stored("Global", "LocationIDX"), c.position) << c.file;
    EXPECT_TRUE(owner_.isEnabled());
    EXPECT_EQ(window->result(), QDialog::Accepted);
  }
  // Into a file without them, the code goes first, then the position.
  EXPECT_EQ(OptionsText(), "[Global]\nLocation=1\nLocationIDX=0\n");
}

TEST_F(Form_OptionsTest, ActivationCaptionsTheResetButtonFromTheDefaultsMarker) {
  // The caption follows [Default] SECID: a missing file, a missing key or a blank value gives "No
  // Default Options Saved", while any non-blank value, even 0, gives "Yes - Clear Defaults Now".
  const std::pair<const char*, const char*> cases[] = {
      {"", "No Default Options Saved"},
      {"[Default]\nSF=shoes\n", "No Default Options Saved"},
      {"[Default]\nSECID=   \n", "No Default Options Saved"},
      {"[Default]\nSECID=0\n", "Yes - Clear Defaults Now"},
  };
  for (const auto& [file, caption] : cases) {
    WriteOptions(file);
    auto window = Open();
    // Runs the activation step by hand, without showing the window.
    window->Form_Activate();
    EXPECT_EQ(Caption(*window, "Command_ResetDefaultsB"), caption) << file;
  }
}

// Needs a real activation from the platform; qWaitForWindowActive fails the test if none arrives.
TEST_F(Form_OptionsTest, ShowingTheWindowActivatesItAndPutsTheFocusOnOk) {
  WriteOptions(kWithDefaults);
  auto window = Open();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(Caption(*window, "Command_ResetDefaultsB"), "Yes - Clear Defaults Now");
  EXPECT_EQ(QApplication::focusWidget(), Child<QPushButton>(*window, "Command_OK"));
  window->Command_Cancel_Click();
}

// Reset removes the whole Default section and keeps the other sections in their order: the
// expected text is kWithDefaults without its last section.
TEST_F(Form_OptionsTest, ResetRemovesOnlyTheDefaultsAndASecondPressChangesNothing) {
  WriteOptions(kWithDefaults);
  auto window = Open();
  window->Form_Activate();
  ASSERT_EQ(Caption(*window, "Command_ResetDefaultsB"), "Yes - Clear Defaults Now");

  window->Command_ResetDefaultsB_Click();
  const std::string afterReset = OptionsText();
  EXPECT_EQ(afterReset, "[Global]\nLocation=2\nLocationIDX=1\n[SavedSearches]\nred shoes=200637954\n"
                        "[200637954]\nSF=red shoes\n");
  EXPECT_EQ(Caption(*window, "Command_ResetDefaultsB"), "No Default Options Saved");

  // A second press, with no defaults left, must leave the file byte for byte as it was.
  window->Command_ResetDefaultsB_Click();
  EXPECT_EQ(OptionsText(), afterReset);
  EXPECT_EQ(Caption(*window, "Command_ResetDefaultsB"), "No Default Options Saved");

  // The reset stays even when the window is then cancelled.
  window->Command_Cancel_Click();
  // An empty value here means the key is gone: reset writes to the file at once, not on OK.
  EXPECT_EQ(Stored("Default", "SECID"), "");
}

// Cancel, the close box and Escape each drop the unconfirmed choice of Canada: the file stays
// equal to kWithDefaults and owner_ is enabled again.
TEST_F(Form_OptionsTest, EveryOtherWayOfClosingWritesNothingAndEnablesTheOwner) {
  const std::pair<const char*, std::function<void(Form_Options&)>> ways[] = {
      {"Cancel", [](Form_Options& w) { w.Command_Cancel_Click(); }},
      {"close box", [](Form_Options& w) { w.close(); }},
      {"Escape", [](Form_Options& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
  };
  for (const auto& [name, close] : ways) {
    WriteOptions(kWithDefaults);
    auto window = Open();
    // Shown, so that close() and Escape act on a visible dialog.
    window->show();
    ASSERT_FALSE(owner_.isEnabled());
    Locations(*window)->setCurrentIndex(1);  // "Canada", not confirmed
    close(*window);
    EXPECT_FALSE(window->isVisible()) << name;
    EXPECT_TRUE(owner_.isEnabled()) << name;
    EXPECT_EQ(OptionsText(), kWithDefaults) << name;
  }
}

// Text typed into the editable list must match an entry's name; "Atlantis" matches none, so OK
// raises one warning (style 48) titled as the window and saves nothing.
TEST_F(Form_OptionsTest, OkWithTypedTextNamingNoLocationSaysSoAndKeepsTheWindowOpen) {
  WriteOptions(kWithDefaults);
  auto window = Open();
  window->show();
  QComboBox* list = Locations(*window);
  list->lineEdit()->selectAll();
  QTest::keyClicks(list->lineEdit(), QStringLiteral("Atlantis"));
  window->Command_OK_Click();

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].style, 48);
  EXPECT_EQ(messages_.shown[0].title, "Velora : eBay - Options");
  EXPECT_EQ(OptionsText(), kWithDefaults);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(owner_.isEnabled());
  EXPECT_EQ(list->count(), 6);  // the typed text never became an entry

  // Typing an entry's own name (in any case) is as good as choosing it.
  list->lineEdit()->selectAll();
  // "australia" in lower case selects the fourth entry, position 3, and its item code 15 is what
  // gets stored.
  QTest::keyClicks(list->lineEdit(), QStringLiteral("australia"));
  window->Command_OK_Click();
  EXPECT_EQ(Stored("Global", "Location"), "15");
  EXPECT_EQ(Stored("Global", "LocationIDX"), "3");
  EXPECT_TRUE(owner_.isEnabled());
}

// Our own warning takes the activation while it is up; when it closes, the
// window is not "activated again": the focus stays on the list, not on OK.
TEST_F(Form_OptionsTest, AfterItsOwnWarningTheFocusReturnsToTheList) {
  WriteOptions(kWithDefaults);
  auto window = Open();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QComboBox* list = Locations(*window);
  list->lineEdit()->selectAll();
  QTest::keyClicks(list->lineEdit(), QStringLiteral("Atlantis"));

  // Stands in for a real box: while it is up, it sends the window a deactivation, so the
  // activation sent afterwards looks like the return from the box.
  class ActivationOfABox final : public IMessageBox {
   public:
    explicit ActivationOfABox(QWidget* window) : window_(window) {}
    int MsgBox(const std::string&, int, const std::string&) override {
      QEvent deactivate(QEvent::WindowDeactivate);
      QApplication::sendEvent(window_, &deactivate);
      return 1;
    }
    QWidget* window_;
  } box(window.get());
  context_.messages = &box;
  window->Command_OK_Click();
  QEvent activate(QEvent::WindowActivate);
  // This activation, the one that follows the warning, must not move the focus to OK the way a
  // fresh activation does.
  QApplication::sendEvent(window.get(), &activate);
  EXPECT_EQ(window->focusWidget(), list);

  // The user coming back to the window later runs the steps as before.
  QEvent deactivate(QEvent::WindowDeactivate);
  // A full deactivate and activate afterwards counts as a normal return and runs the activation
  // steps again.
  QApplication::sendEvent(window.get(), &deactivate);
  QApplication::sendEvent(window.get(), &activate);
  EXPECT_EQ(window->focusWidget(), Child<QPushButton>(*window, "Command_OK"));
  // The list's accessible name is its label's text without the trailing colon.
  EXPECT_EQ(list->accessibleName(), "Search Items Available To");
  window->Command_Cancel_Click();
}

// Help goes through context_.help once; it neither closes the window nor enables the owner.
TEST_F(Form_OptionsTest, HelpShowsTheHelpAndKeepsTheWindowOpen) {
  auto window = Open();
  window->show();
  window->Command_Help_Click();
  EXPECT_EQ(help_.shown, 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(owner_.isEnabled());
  window->Command_Cancel_Click();
}

// Enter presses the button that has the focus; on the location list it
// presses OK, the window's default button.
TEST_F(Form_OptionsTest, EnterPressesTheFocusedButtonAndOkOnlyFromTheList) {
  // The expected file after OK with Australia: Location and LocationIDX are rewritten in place and
  // everything else is unchanged.
  constexpr const char* kAustraliaSaved =
      "[Global]\nLocation=15\nLocationIDX=3\n[SavedSearches]\nred shoes=200637954\n"
      "[200637954]\nSF=red shoes\n[Default]\nSF=red shoes\nSTD=1\nSECID=31\n";
  // kWithDefaults without its Default section, as reset leaves it.
  constexpr const char* kDefaultsCleared =
      "[Global]\nLocation=2\nLocationIDX=1\n[SavedSearches]\nred shoes=200637954\n"
      "[200637954]\nSF=red shoes\n";
  struct Case {
    const char* focus;
    bool staysOpen;
    int helpShown;
    const char* fileAfter;
  };
  // From the list, Return triggers OK, the default button; on a button it presses that button:
  // Help and reset keep the window open, while Cancel and OK close it.
  const Case cases[] = {
      {"Combo_Location", false, 0, kAustraliaSaved},
      {"Command_OK", false, 0, kAustraliaSaved},
      {"Command_Cancel", false, 0, kWithDefaults},
      {"Command_Help", true, 1, kWithDefaults},
      {"Command_ResetDefaultsB", true, 0, kDefaultsCleared},
  };
  for (const Case& c : cases) {
    WriteOptions(kWithDefaults);
    help_.shown = 0;
    auto window = Open();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Locations(*window)->setCurrentIndex(3);  // "Australia", not yet confirmed
    // TabFocusReason imitates reaching the control by keyboard; processEvents lets the focus
    // change settle before the key is sent.
    Child<QWidget>(*window, c.focus)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr) << c.focus;
    // The key goes to whichever widget actually holds the focus, so a focus change that did not
    // happen shows up in the result.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(window->isVisible(), c.staysOpen) << c.focus;
    EXPECT_EQ(help_.shown, c.helpShown) << c.focus;
    EXPECT_EQ(OptionsText(), c.fileAfter) << c.focus;
    EXPECT_EQ(owner_.isEnabled(), !c.staysOpen) << c.focus;
    // Windows left open are cancelled so that owner_ is enabled again for the next case.
    if (c.staysOpen) window->Command_Cancel_Click();
  }
}

// The window keeps the size its contents need, so no label drifts away from
// its control; it still follows a caption that grows.
TEST_F(Form_OptionsTest, KeepsTheSizeItsContentsNeed) {
  auto window = Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Minimum and maximum both equal the shown size, so the resize to twice that size has no effect.
  const QSize natural = window->size();
  EXPECT_EQ(window->minimumSize(), natural);
  EXPECT_EQ(window->maximumSize(), natural);
  window->resize(natural.width() * 2, natural.height() * 2);
  QApplication::processEvents();
  EXPECT_EQ(window->size(), natural);

  // A longer caption widens the window as much as it needs.
  auto* button = Child<QPushButton>(*window, "Command_InstallIEBtn");
  button->setText(button->text() + QStringLiteral(" and a good deal more text besides"));
  // Waits until the layout has given the button at least its new size hint before comparing the
  // widths.
  EXPECT_TRUE(QTest::qWaitFor([&] { return button->width() >= button->sizeHint().width(); }));
  EXPECT_GT(window->width(), natural.width());
  window->Command_Cancel_Click();
}

// The quick launch button writes eight values and the context menu entry three into the fake
// shell's log; each toggle re-captions only its own button, and a second window reads the
// installed state from the shell.
TEST_F(Form_OptionsTest, IntegrationButtonsToggleAndRecaptionBoth) {
  auto window = Open();
  window->Command_InstallIEBtn_Click();
  EXPECT_EQ(shells_.state.log.size(), 8u);
  EXPECT_EQ(shells_.state.log.back(),
            "write " + std::string(kIEButtonKey) + "Exec=/opt/velora/ZivavovUri (REG_SZ)");
  EXPECT_EQ(Caption(*window, "Command_InstallIEBtn"), "Uninstall IE Quick Launch Button");
  EXPECT_EQ(Caption(*window, "Command_InstallIECtxt"), "Install IE Context Menu Fast Search Option");

  window->Command_InstallIECtxt_Click();
  EXPECT_EQ(shells_.state.log.size(), 11u);
  EXPECT_EQ(Caption(*window, "Command_InstallIECtxt"), "Uninstall IE Context Menu Fast Search Option");

  // A fresh window finds both installed.
  auto second = std::make_unique<Form_Options>(context_, nullptr);
  EXPECT_EQ(Caption(*second, "Command_InstallIEBtn"), "Uninstall IE Quick Launch Button");
  EXPECT_EQ(Caption(*second, "Command_InstallIECtxt"), "Uninstall IE Context Menu Fast Search Option");

  window->Command_InstallIEBtn_Click();
  window->Command_InstallIECtxt_Click();
  // Each uninstall removes its key with a single delete, logged after the eleven writes.
  EXPECT_EQ(shells_.state.log[11], "delete " + std::string(kIEButtonKey));
  EXPECT_EQ(shells_.state.log[12], "delete " + std::string(kIEContextMenuKey));
  EXPECT_TRUE(shells_.state.registry.empty());
  EXPECT_EQ(Caption(*window, "Command_InstallIEBtn"), "Install IE Quick Launch Button");
  EXPECT_EQ(Caption(*window, "Command_InstallIECtxt"), "Install IE Context Menu Fast Search Option");
}

TEST_F(Form_OptionsTest, ButtonKeepsOfferingInstallWhenTheMachineKeyCannotBeWritten) {
  // With the machine-wide prefix read-only, nothing is logged and the caption still offers to
  // install.
  shells_.state.readOnlyPrefixes.insert("HKEY_LOCAL_MACHINE\\");
  auto window = Open();
  window->Command_InstallIEBtn_Click();
  EXPECT_TRUE(shells_.state.log.empty());
  EXPECT_EQ(Caption(*window, "Command_InstallIEBtn"), "Install IE Quick Launch Button");
}

TEST_F(Form_OptionsTest, MenuKeyWithoutFlagsOffersInstallAndIsWrittenWhole) {
  // A menu key that holds Contexts but no Flags counts as not installed, and installing writes all
  // three values.
  shells_.state.registry[FakeShellState::Norm(std::string(kIEContextMenuKey) + "Contexts")] = "17";
  auto window = Open();
  EXPECT_EQ(Caption(*window, "Command_InstallIECtxt"), "Install IE Context Menu Fast Search Option");
  window->Command_InstallIECtxt_Click();
  EXPECT_EQ(shells_.state.log.size(), 3u);
  EXPECT_EQ(Caption(*window, "Command_InstallIECtxt"), "Uninstall IE Context Menu Fast Search Option");
}

// Each toggle sets the list back to the stored position 1 (Canada), dropping the unconfirmed pick
// of position 3, with or without a shell object; neither toggle touches the options file or
// enables the owner.
TEST_F(Form_OptionsTest, AfterEitherToggleTheStoredLocationIsSelectedAgain) {
  for (const bool unavailable : {false, true}) {
    shells_.unavailable = unavailable;
    // A fresh fake state on each pass, so the first pass's log and registry do not carry over.
    shells_.state = FakeShellState{};
    WriteOptions("[Global]\nLocation=2\nLocationIDX=1\n");
    auto window = Open();
    for (auto press : {&Form_Options::Command_InstallIEBtn_Click, &Form_Options::Command_InstallIECtxt_Click}) {
      Locations(*window)->setCurrentIndex(3);  // "Australia", not confirmed
      (window.get()->*press)();
      EXPECT_EQ(Locations(*window)->currentIndex(), 1);
      EXPECT_EQ(Locations(*window)->currentText(), "Canada");
      EXPECT_EQ(Locations(*window)->count(), 6);
    }
    EXPECT_FALSE(owner_.isEnabled());
    EXPECT_EQ(OptionsText(), "[Global]\nLocation=2\nLocationIDX=1\n");
    if (unavailable) {
      // Without a shell object nothing changes and both still offer to install.
      EXPECT_TRUE(shells_.state.log.empty());
      EXPECT_EQ(Caption(*window, "Command_InstallIEBtn"), "Install IE Quick Launch Button");
      EXPECT_EQ(Caption(*window, "Command_InstallIECtxt"), "Install IE Context Menu Fast Search Option");
    }
  }
}

// ShowOptionsWindow blocks in its own loop; the zero-delay timer runs inside that loop, finds the
// window among owner_'s children, checks that it is modal over a disabled owner, and confirms
// position 2.
TEST_F(Form_OptionsTest, ShowOptionsWindowIsModalOverTheOwnerUntilClosed) {
  WriteOptions("");
  bool checked = false;
  QTimer::singleShot(0, &owner_, [&] {
    auto* window = owner_.findChild<Form_Options*>();
    if (window == nullptr) return;  // fails below, once the guard has closed it
    checked = true;
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModal());
    EXPECT_FALSE(owner_.isEnabled());
    Locations(*window)->setCurrentIndex(2);
    window->Command_OK_Click();
  });
  // Sets up the guard the timer's comment refers to, which closes the window if the timer does
  // not.
  CloseModalWindowLater(&owner_);
  ShowOptionsWindow(&owner_, context_);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(owner_.isEnabled());
  // Position 2 is United Kingdom, whose item code 3 is stored.
  EXPECT_EQ(Stored("Global", "Location"), "3");
  // Once ShowOptionsWindow returns, the window is no longer among owner_'s children.
  EXPECT_EQ(owner_.findChild<Form_Options*>(), nullptr);
}

}  // namespace
}  // namespace velora::ui
