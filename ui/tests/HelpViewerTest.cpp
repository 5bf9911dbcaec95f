// The help viewer: the shipped help file, and a file that is not there.
#include <gtest/gtest.h>

#include <QApplication>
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
