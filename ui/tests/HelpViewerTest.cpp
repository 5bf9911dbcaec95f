// The help viewer: the shipped help file, and a file that is not there.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include "ui/HelpViewer.h"
#include "ui/tests/TestSupport.h"

namespace velora::ui {
namespace {

using testing::EnsureApplication;

TEST(HelpViewer, ShowsTheContentsOfTheShippedHelpFileAndEveryLinkLandsOnATopic) {
  EnsureApplication();
  HelpViewer viewer(QStringLiteral(VELORA_TEST_HELP_FILE));
  ASSERT_TRUE(viewer.Loaded());
  EXPECT_EQ(viewer.windowTitle(), "Velora Help");
  const QString text = viewer.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Contents")));
  EXPECT_TRUE(text.contains(QStringLiteral("options.ini")));
  EXPECT_EQ(viewer.verticalScrollBar()->value(), 0);

  // Every link of the help jumps within it, to a topic that exists.
  QStringList targets, anchors;
  for (QTextBlock block = viewer.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      anchors += format.anchorNames();
      if (!format.anchorHref().isEmpty()) targets += format.anchorHref();
    }
  }
  targets.removeDuplicates();
  for (const QString& target : targets) {
    ASSERT_TRUE(target.startsWith('#')) << target.toStdString();
    EXPECT_TRUE(anchors.contains(target.mid(1))) << target.toStdString();
  }
  const auto links = targets.size();
  EXPECT_GT(links, 5);
}

// After a link, Back, Forward and Contents retrace the way, by button and by key.
TEST(HelpViewer, BackForwardAndContentsRetraceTheLinksFollowed) {
  EnsureApplication();
  HelpWindow window(QStringLiteral(VELORA_TEST_HELP_FILE));
  window.resize(500, 300);
  window.show();
  HelpViewer& viewer = window.Viewer();
  auto* back = window.findChild<QPushButton*>(QStringLiteral("Command_Back"));
  auto* forward = window.findChild<QPushButton*>(QStringLiteral("Command_Forward"));
  auto* contents = window.findChild<QPushButton*>(QStringLiteral("Command_Contents"));
  ASSERT_TRUE(back && forward && contents);
  EXPECT_FALSE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());

  // As a click or Enter on a link hands it over: resolved against the page.
  const auto follow = [&](const char* topic) {
    emit viewer.anchorClicked(viewer.source().resolved(QUrl(QString::fromLatin1(topic))));
  };
  const auto top = [&] { return viewer.verticalScrollBar()->value(); };
  follow("#files");
  const int files = top();
  EXPECT_GT(files, 0);
  EXPECT_TRUE(back->isEnabled());

  struct Step {
    const char* what;
    std::function<void()> act;
    int expected;
  };
  const Step steps[] = {
      {"Back button", [&] { back->click(); }, 0},
      {"Forward button", [&] { forward->click(); }, files},
      {"Alt+Left", [&] { QTest::keyClick(&viewer, Qt::Key_Left, Qt::AltModifier); }, 0},
      {"Alt+Right", [&] { QTest::keyClick(&viewer, Qt::Key_Right, Qt::AltModifier); }, files},
      {"Backspace", [&] { QTest::keyClick(&viewer, Qt::Key_Backspace); }, 0},
      {"another link", [&] { follow("#files"); }, files},
      {"Contents", [&] { contents->click(); }, 0},
      {"Back after Contents", [&] { back->click(); }, files},
  };
  for (const Step& s : steps) {
    s.act();
    QApplication::processEvents();
    EXPECT_EQ(top(), s.expected) << s.what;
  }
  // A web address or another file is not followed and makes no step.
  follow("https://example.test/");
  follow("other.html#x");
  EXPECT_EQ(top(), files);
  EXPECT_TRUE(forward->isEnabled());  // forward leads to the contents again
}

// The viewer's usual 660 by 600 where the free area has room for it and its
// frame, less where it has not; always whole within the area, centred.
TEST(HelpViewer, OpensWithinTheScreensFreeArea) {
  const QMargins frame(8, 40, 8, 8);
  struct Case {
    const char* what;
    QRect available;
    QRect expected;  // the client area
  };
  const Case cases[] = {
      {"large screen", {0, 0, 1920, 1080}, {630, 256, 660, 600}},
      {"1024x600", {0, 0, 1024, 600}, {182, 40, 660, 552}},
      {"1280x1024 at scale 2", {0, 0, 640, 512}, {8, 40, 624, 464}},
      {"second screen", {1300, 0, 1000, 700}, {1470, 66, 660, 600}},
      {"tiny", {0, 0, 10, 10}, {8, 40, 1, 1}},
  };
  for (const Case& c : cases) {
    const QRect place = FitWithin(QSize(660, 600), c.available, frame);
    EXPECT_EQ(place, c.expected) << c.what;
    if (c.available.width() > 16) {
      EXPECT_TRUE(c.available.contains(place.marginsAdded(frame))) << c.what;
    }
  }
}

// Escape and Ctrl+W close the viewer, wherever the focus is in it.
TEST(HelpViewer, EscapeAndCtrlWClose) {
  EnsureApplication();
  for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL, Qt::Key_W)}) {
    HelpWindow window(QStringLiteral(VELORA_TEST_HELP_FILE));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), &window.Viewer());
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    EXPECT_FALSE(window.isVisible()) << QKeySequence(key).toString().toStdString();
  }
}

// A screen reader meets the help as a document it can read, not as a label.
TEST(HelpViewer, IsADocumentToAScreenReader) {
  EnsureApplication();
  HelpViewer viewer(QStringLiteral(VELORA_TEST_HELP_FILE));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&viewer);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Document);
  QAccessibleTextInterface* text = accessible->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), viewer.toPlainText().size());
  EXPECT_TRUE(text->text(0, text->characterCount()).contains(QStringLiteral("Contents")));
}

TEST(HelpViewer, AMissingOrUnreadableFileGetsANoticeInTheViewer) {
  EnsureApplication();
  QTemporaryDir dir;
  for (const QString& path : {dir.filePath(QStringLiteral("VeloHlp.HLP")), dir.path(), QString()}) {
    HelpViewer viewer(path);
    EXPECT_FALSE(viewer.Loaded());
    EXPECT_TRUE(viewer.toPlainText().contains(QStringLiteral("could not be opened"))) << path.toStdString();
  }
}

TEST(HelpViewer, LoadsNothingFromOutsideTheProgram) {
  EnsureApplication();
  HelpViewer viewer(QString{});
  EXPECT_FALSE(viewer.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.test/a.png")))
                   .isValid());
  EXPECT_FALSE(viewer.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname")))
                   .isValid());
}

}  // namespace
}  // namespace velora::ui
