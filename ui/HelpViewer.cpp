#include "ui/HelpViewer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "ui/Windows.h"

namespace velora::ui {
namespace {

// Far more than any help text; keeps a wrong path (a device, a huge file)
// from filling memory.
constexpr qint64 kMaxHelpSize = 4 * 1024 * 1024;

QString Notice(const QString& helpFile) {
  return QStringLiteral(
             "<h2>Velora Help</h2><p>The help file could not be opened:</p><p><tt>%1</tt></p>"
             "<p>It belongs in the folder of the Velora program. Reinstalling Velora puts it back.</p>")
      .arg(helpFile.toHtmlEscaped());
}

bool HaveDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

HelpViewer::HelpViewer(const QString& helpFile, QWidget* parent) : QTextBrowser(parent) {
  setWindowTitle(QStringLiteral("Velora Help"));
  setObjectName(QStringLiteral("HelpViewer"));
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &HelpViewer::FollowLink);
  resize(640, 560);

  QFile file(helpFile);
  const QFileInfo info(helpFile);
  if (info.isFile() && info.size() <= kMaxHelpSize && file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.read(kMaxHelpSize + 1);
    if (file.error() == QFileDevice::NoError && !bytes.isEmpty() && bytes.size() <= kMaxHelpSize) {
      setHtml(QString::fromUtf8(bytes));
      loaded_ = true;
    }
  }
  if (!loaded_) setHtml(Notice(helpFile));
  // The contents topic is the top of the file.
  verticalScrollBar()->setValue(0);
}

void HelpViewer::FollowLink(const QUrl& link) {
  // Only jumps within the help file: a link that names another document or
  // a web address stays where it is.
  if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) scrollToAnchor(link.fragment());
}

QVariant HelpViewer::loadResource(int type, const QUrl& name) {
  if (name.scheme() == QLatin1String("qrc")) return QTextBrowser::loadResource(type, name);
  return {};
}

int RunHelpViewer(const char* helpFile) {
  const QString path = QString::fromLocal8Bit(helpFile != nullptr ? helpFile : "");
  if (QCoreApplication::instance() != nullptr) {
    // Started from within a running program: its application object must be
    // able to show windows.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      std::fputs("Velora Help: cannot show the help without a window system.\n", stderr);
      return 1;
    }
    HelpViewer viewer(path);
    viewer.show();
    return QApplication::exec();
  }
  // Qt aborts when it cannot reach a display, so look before starting it.
  if (!HaveDisplay()) {
    std::fputs("Velora Help: no display to show the help on.\n", stderr);
    return 1;
  }
  static int argc = 1;
  static char name[] = "ZivavovUri";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  HelpViewer viewer(path);
  viewer.show();
  return QApplication::exec();
}

}  // namespace velora::ui
