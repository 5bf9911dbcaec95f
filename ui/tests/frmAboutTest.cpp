// frmAbout: its texts, the maker's link, the help and every way of closing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/testing/Fakes.h"
#include "ui/Services.h"
#include "ui/Windows.h"
#include "ui/frmAbout.h"
#include "ui/tests/TestSupport.h"

namespace velora::ui {
namespace {

using testing::CloseModalWindowLater;
using testing::EnsureApplication;

// Each test gets its own owner widget, fake browser launcher and fake help, all wired into one
// AppContext that every window from Open shares, so calls made by any window opened in the test
// are recorded on the same fakes.
class frmAboutTest : public ::testing::Test {
 protected:
  // The maker address set here is the one every browser call is expected to carry.
  void SetUp() override {
    context_.makerUrl = "https://maker.test/";
    context_.browser = &browser_;
    context_.help = &help_;
  }
  // Each call builds a new window over owner_; the unique_ptr deletes it when the test or loop
  // iteration ends.
  std::unique_ptr<frmAbout> Open() { return std::make_unique<frmAbout>(context_, &owner_); }
  template <class T>
  static T* Child(frmAbout& window, const char* name) {
    // The lookup is by object name; a missing child records a non-fatal failure naming it and null
    // is still returned.
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  // Members are initialised in declaration order, so this runs before owner_ is constructed, and a
  // QWidget needs an application to exist first.
  bool application_ = EnsureApplication();  // before any widget member
  QWidget owner_;
  platform::testing::FakeBrowserLauncher browser_;
  platform::testing::FakeHelp help_;
  AppContext context_;
};

TEST_F(frmAboutTest, OpeningSetsTheTextsAndDisablesTheOwner) {
  auto window = Open();
  EXPECT_EQ(window->windowTitle(), "Velora : eBay - About");
  auto* title = Child<QLabel>(*window, "lblTitle");
  EXPECT_EQ(title->text(), "Velora : eBay");
  EXPECT_TRUE(title->font().bold());
  EXPECT_EQ(title->font().pointSize(), 12);
  EXPECT_EQ(Child<QLabel>(*window, "lblVersion")->text(), "Ver. " VELORA_TEST_VERSION);
  auto* description = Child<QLabel>(*window, "lblDescription");
  EXPECT_EQ(description->text(),
            "Velora was developed by Brantwell to save you, the eBay shopper, time!  Velora offers fast and easy "
            "access to advanced eBay searching, as well as easy to use basic search functions.  Our Velora tool "
            "is completely free and free from spyware and adware.  We hope you find this free eBay search tool "
            "useful.");
  EXPECT_TRUE(description->wordWrap());
  auto* name = Child<QLabel>(*window, "Label_Name");
  EXPECT_EQ(name->text(), "Brantwell");
  EXPECT_TRUE(name->font().underline());
  EXPECT_FALSE(Child<QLabel>(*window, "picIcon")->pixmap().isNull());
  auto* ok = Child<QPushButton>(*window, "cmdOK");
  EXPECT_EQ(ok->text(), "Close");
  EXPECT_EQ(ok->toolTip(), "Close");
  auto* help = Child<QPushButton>(*window, "Command_Help");
  EXPECT_EQ(help->text(), "Help");
  EXPECT_EQ(help->toolTip(), "Show Velora help");

  // The owner stays disabled for as long as the window is open; the closing tests check that it
  // comes back.
  EXPECT_FALSE(owner_.isEnabled());
  EXPECT_TRUE(window->isEnabled());
}

TEST_F(frmAboutTest, ClickingTheMakersNameOpensTheSiteInANewWindowAndCloses) {
  for (const bool opens : {true, false}) {  // closes whether or not the browser came up
    // The fakes live for the whole test, so the calls from the previous loop pass are cleared
    // before this one.
    browser_.calls.clear();
    browser_.result = opens;
    auto window = Open();
    window->show();
    auto* name = Child<QLabel>(*window, "Label_Name");
    // Clicking the label's centre makes the click land on the name itself.
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    ASSERT_EQ(browser_.calls.size(), 1u);
    EXPECT_EQ(browser_.calls[0].address, "https://maker.test/");
    EXPECT_TRUE(browser_.calls[0].newWindow);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(owner_.isEnabled());
  }
}

// Help, clicked or pressed with Enter while it has the focus.
TEST_F(frmAboutTest, HelpShowsTheHelpAndKeepsTheWindowOpen) {
  const std::pair<const char*, std::function<void(QPushButton*)>> ways[] = {
      {"click", [](QPushButton* help) { QTest::mouseClick(help, Qt::LeftButton); }},
      {"Enter",
       [](QPushButton* help) {
         // Tab focus then processEvents lets the focus change settle, so the Return key goes to
         // whatever really holds the focus.
         help->setFocus(Qt::TabFocusReason);
         QApplication::processEvents();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       }},
  };
  for (const auto& [name, press] : ways) {
    // The shown count is reset per way so each way must show the help exactly once on its own.
    help_.shown = 0;
    auto window = Open();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    press(Child<QPushButton>(*window, "Command_Help"));
    EXPECT_EQ(help_.shown, 1) << name;
    EXPECT_TRUE(window->isVisible()) << name;
    EXPECT_FALSE(owner_.isEnabled()) << name;
    EXPECT_TRUE(browser_.calls.empty()) << name;
    // The window is closed before the next way opens a fresh one.
    window->cmdOK_Click();
  }
}

// The maker's name is a link: drawn in the palette's link colour (readable on
// a dark theme too) and a link to a screen reader, which can press it.
TEST_F(frmAboutTest, TheMakersNameIsALinkInThePalettesLinkColour) {
  {
    // The braces end the dark theme before the second half, which checks the program's own
    // palette.
    testing::DarkPalette dark;
    auto window = Open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* name = Child<QLabel>(*window, "Label_Name");
    EXPECT_GT(testing::PixelsOf(*name, testing::DarkPalette::kLink), 0);
    // No pure blue pixels means the name's colour comes from the palette rather than a fixed blue.
    EXPECT_EQ(testing::PixelsOf(*name, QColor(Qt::blue)), 0);
    window->cmdOK_Click();
  }
  auto window = Open();
  window->show();
  auto* name = Child<QLabel>(*window, "Label_Name");
  EXPECT_GT(testing::PixelsOf(*name, QApplication::palette().color(QPalette::Link)), 0);
  QAccessibleInterface* link = QAccessible::queryAccessibleInterface(name);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), "Brantwell");
  ASSERT_NE(link->actionInterface(), nullptr);
  // Pressing through the accessibility action must act like a click: one browser call and the
  // window closes.
  link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(browser_.calls.size(), 1u);
  EXPECT_EQ(browser_.calls[0].address, "https://maker.test/");
  EXPECT_FALSE(window->isVisible());
}

TEST_F(frmAboutTest, EveryWayOfClosingEnablesTheOwner) {
  // The Enter way sends Return to the focus widget, which is the default Close button (checked in
  // the focus test below).
  const std::pair<const char*, std::function<void(frmAbout&)>> ways[] = {
      {"Close button", [](frmAbout& w) { QTest::mouseClick(w.findChild<QPushButton*>("cmdOK"), Qt::LeftButton); }},
      {"close box", [](frmAbout& w) { w.close(); }},
      {"Escape", [](frmAbout& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"Enter", [](frmAbout&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
  };
  for (const auto& [name, close] : ways) {
    auto window = Open();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_FALSE(owner_.isEnabled());
    close(*window);
    EXPECT_FALSE(window->isVisible()) << name;
    EXPECT_TRUE(owner_.isEnabled()) << name;
  }
  // None of the closing ways may open the maker's site.
  EXPECT_TRUE(browser_.calls.empty());
}

// The focus starts on Close, the default button; the maker's link is a
// keyboard stop that shows a mark while it has the focus.
TEST_F(frmAboutTest, FocusStartsOnCloseAndTheLinkShowsItsFocus) {
  auto window = Open();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* ok = Child<QPushButton>(*window, "cmdOK");
  EXPECT_EQ(QApplication::focusWidget(), ok);
  EXPECT_TRUE(ok->isDefault());

  auto* name = Child<QLabel>(*window, "Label_Name");
  // The label is grabbed before it takes the focus, so any difference afterwards is the focus
  // mark.
  const QImage unfocused = name->grab().toImage();
  name->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), name);
  EXPECT_NE(name->grab().toImage(), unfocused);
  EXPECT_TRUE(browser_.calls.empty());
  // Return on the focused link opens the site just as a click does, and closes the window.
  QTest::keyClick(name, Qt::Key_Return);
  ASSERT_EQ(browser_.calls.size(), 1u);
  EXPECT_FALSE(window->isVisible());
}

// Shrinking stops at the size the texts need: none of them overlaps another.
TEST_F(frmAboutTest, CannotBeShrunkUntilTheTextsOverlap) {
  auto window = Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QSize natural = window->size();
  // Asking for 10 by 10 is below the layout's minimum; processEvents lets the resize and layout
  // take effect before measuring.
  window->resize(10, 10);
  QApplication::processEvents();
  EXPECT_GE(window->width(), natural.width());
  EXPECT_GE(window->height(), natural.height());
  const char* names[] = {"picIcon", "lblTitle", "lblVersion", "Label_Name", "lblDescription", "Command_Help", "cmdOK"};
  // Each rectangle is mapped into window coordinates so children inside nested layouts can be
  // compared with each other.
  const auto area = [&](const char* name) {
    const QWidget* w = Child<QWidget>(*window, name);
    return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size());
  };
  const std::size_t count = std::size(names);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_TRUE(window->rect().contains(area(names[i]))) << names[i];
    // Starting j at i + 1 tests each pair once: seven names give 21 pairs.
    for (std::size_t j = i + 1; j < count; ++j) {
      EXPECT_FALSE(area(names[i]).intersects(area(names[j]))) << names[i] << " and " << names[j];
    }
  }
  // A wrapped description needs its full height at the width it was given.
  auto* description = Child<QLabel>(*window, "lblDescription");
  // heightForWidth gives the height the wrapped text needs at the label's current width; less
  // would cut off lines.
  EXPECT_GE(description->height(), description->heightForWidth(description->width()));
  window->cmdOK_Click();
}

TEST_F(frmAboutTest, ShowAboutWindowIsModalOverTheOwnerUntilClosed) {
  bool checked = false;
  // ShowAboutWindow blocks until the window closes, so this zero-delay timer runs inside its modal
  // loop, checks the state and closes it; if no window is found, checked stays false and the check
  // after the call fails.
  QTimer::singleShot(0, &owner_, [&] {
    auto* window = owner_.findChild<frmAbout*>();
    if (window == nullptr) return;
    checked = true;
    EXPECT_TRUE(window->isModal());
    EXPECT_FALSE(owner_.isEnabled());
    window->close();
  });
  // The safety timer closes the modal window after ten seconds so a failure here cannot hang the
  // test run.
  CloseModalWindowLater(&owner_);
  ShowAboutWindow(&owner_, context_);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(owner_.isEnabled());
}

}  // namespace
}  // namespace velora::ui
