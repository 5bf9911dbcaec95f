#include "ui/HelpViewer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/HelpChannel.h"
#include "ui/Windows.h"

namespace velora::ui {
namespace {

// Far more than any help text; keeps a wrong path (a device, a huge file)
// from filling memory.
constexpr qint64 kMaxHelpSize = 4 * 1024 * 1024;

// The size the viewer opens at where the screen has room for it, and the room
// kept around it for a window manager's title bar and borders.
constexpr QSize kUsualSize(660, 600);
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

// The help file's own address inside the viewer; its topics are fragments
// of it, so following one is a step the history can retrace.
const QUrl& ContentsUrl() {
  static const QUrl url(QStringLiteral("velora-help:/VeloHlp"));
  return url;
}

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

// A screen reader reads the help as a document: its text, line by line and
// word by word, not as one long label.
class HelpDocumentAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit HelpDocumentAccessible(HelpViewer* viewer) : QAccessibleWidget(viewer, QAccessible::Document) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return Viewer()->documentTitle().isEmpty() ? QStringLiteral("Velora Help")
                                                                          : Viewer()->documentTitle();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.focusable = true;
    return s;
  }

  // QAccessibleTextInterface
  void selection(int, int* start, int* end) const override {
    const QTextCursor c = Viewer()->textCursor();
    *start = c.selectionStart();
    *end = c.selectionEnd();
  }
  int selectionCount() const override { return Viewer()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override {
    QTextCursor c = Viewer()->textCursor();
    c.clearSelection();
    Viewer()->setTextCursor(c);
  }
  void setSelection(int, int start, int end) override {
    QTextCursor c = Viewer()->textCursor();
    c.setPosition(Clamp(start));
    c.setPosition(Clamp(end), QTextCursor::KeepAnchor);
    Viewer()->setTextCursor(c);
  }
  int cursorPosition() const override { return Viewer()->textCursor().position(); }
  void setCursorPosition(int position) override {
    QTextCursor c = Viewer()->textCursor();
    c.setPosition(Clamp(position));
    Viewer()->setTextCursor(c);
  }
  QString text(int start, int end) const override {
    const QString all = Viewer()->toPlainText();
    start = std::max(0, start);
    end = end < 0 ? static_cast<int>(all.size()) : std::min(end, static_cast<int>(all.size()));
    return start < end ? all.mid(start, end - start) : QString();
  }
  int characterCount() const override { return static_cast<int>(Viewer()->toPlainText().size()); }
  QRect characterRect(int offset) const override {
    QTextCursor c(Viewer()->document());
    c.setPosition(Clamp(offset));
    QRect r = Viewer()->cursorRect(c);
    r.moveTopLeft(Viewer()->viewport()->mapToGlobal(r.topLeft()));
    return r;
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Viewer()->viewport()->mapFromGlobal(point);
    return Viewer()->cursorForPosition(local).position();
  }
  void scrollToSubstring(int start, int) override {
    QTextCursor c(Viewer()->document());
    c.setPosition(Clamp(start));
    Viewer()->setTextCursor(c);
    Viewer()->ensureCursorVisible();
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = offset;
    *end = offset;
    return {};
  }

 private:
  HelpViewer* Viewer() const { return static_cast<HelpViewer*>(widget()); }
  int Clamp(int position) const { return std::clamp(position, 0, characterCount()); }
};

QAccessibleInterface* HelpAccessibility(const QString&, QObject* object) {
  if (auto* viewer = qobject_cast<HelpViewer*>(object)) return new HelpDocumentAccessible(viewer);
  return nullptr;
}

}  // namespace

HelpViewer::HelpViewer(const QString& helpFile, QWidget* parent) : QTextBrowser(parent) {
  static const bool accessibilityInstalled = [] {
    QAccessible::installFactory(HelpAccessibility);
    return true;
  }();
  (void)accessibilityInstalled;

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
      html_ = QString::fromUtf8(bytes);
      loaded_ = true;
    }
  }
  if (!loaded_) html_ = Notice(helpFile);
  // The contents topic is the top of the file; it starts the history.
  setSource(ContentsUrl(), QTextDocument::HtmlResource);
  verticalScrollBar()->setValue(0);
}

void HelpViewer::ShowContents() {
  DropLinkFocus();
  setSource(ContentsUrl(), QTextDocument::HtmlResource);
  verticalScrollBar()->setValue(0);
}

void HelpViewer::FollowLink(const QUrl& link) {
  // Only jumps within the help file: a link that names another document or
  // a web address stays where it is. The browser hands over links resolved
  // against the help's own address; a bare "#topic" is taken too.
  const bool withinHelp = link.isRelative() ? link.path().isEmpty()
                                            : link.adjusted(QUrl::RemoveFragment) == ContentsUrl();
  if (!withinHelp || !link.hasFragment()) return;
  DropLinkFocus();
  QUrl topic = ContentsUrl();
  topic.setFragment(link.fragment());
  setSource(topic, QTextDocument::HtmlResource);
}

// The history keeps a link that has the keyboard focus with the page it is
// on, and going Forward to that page would scroll to the link instead of to
// the topic. The link followed has done its work; its focus goes.
void HelpViewer::DropLinkFocus() {
  QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return;
  cursor.clearSelection();
  setTextCursor(cursor);
}

QVariant HelpViewer::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::HtmlResource && name.adjusted(QUrl::RemoveFragment) == ContentsUrl()) return html_;
  if (name.scheme() == QLatin1String("qrc")) return QTextBrowser::loadResource(type, name);
  return {};
}

QRect FitWithin(QSize wanted, const QRect& available, const QMargins& frame) {
  const QRect inside = available.marginsRemoved(frame);
  const QSize size(std::max(1, std::min(wanted.width(), inside.width())),
                   std::max(1, std::min(wanted.height(), inside.height())));
  // Where even the smallest window does not fit, its title bar stays in the
  // area's top left corner, within reach.
  const QPoint topLeft(inside.left() + std::max(0, (inside.width() - size.width()) / 2),
                       inside.top() + std::max(0, (inside.height() - size.height()) / 2));
  return {topLeft, size};
}

HelpWindow::HelpWindow(const QString& helpFile, QWidget* parent)
    : QWidget(parent),
      viewer_(new HelpViewer(helpFile, this)),
      back_(new QPushButton(QStringLiteral("Back"), this)),
      forward_(new QPushButton(QStringLiteral("Forward"), this)),
      contents_(new QPushButton(QStringLiteral("Contents"), this)) {
  setWindowTitle(QStringLiteral("Velora Help"));
  setObjectName(QStringLiteral("HelpWindow"));
  back_->setObjectName(QStringLiteral("Command_Back"));
  forward_->setObjectName(QStringLiteral("Command_Forward"));
  contents_->setObjectName(QStringLiteral("Command_Contents"));
  back_->setToolTip(QStringLiteral("Back to the topic before (Alt+Left)"));
  forward_->setToolTip(QStringLiteral("Forward again (Alt+Right)"));
  contents_->setToolTip(QStringLiteral("Show the contents"));
  // The buttons are for the mouse; the keys work wherever the focus is, so
  // the focus stays in the text.
  for (QPushButton* b : {back_, forward_, contents_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addWidget(contents_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(viewer_, 1);

  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(viewer_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(viewer_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
  connect(back_, &QPushButton::clicked, viewer_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, viewer_, &QTextBrowser::forward);
  connect(contents_, &QPushButton::clicked, viewer_, &HelpViewer::ShowContents);

  const std::pair<QKeySequence, void (QTextBrowser::*)()> keys[] = {
      {QKeySequence(Qt::ALT | Qt::Key_Left), &QTextBrowser::backward},
      {QKeySequence(Qt::Key_Backspace), &QTextBrowser::backward},
      {QKeySequence(Qt::ALT | Qt::Key_Right), &QTextBrowser::forward},
  };
  for (const auto& [sequence, step] : keys) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, viewer_, step);
  }
  // Escape and Ctrl+W close the viewer, as they close a browser's page
  // (QKeySequence::Close adds the system's own key where it differs).
  QList<QKeySequence> closing{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
  for (const QKeySequence& own : QKeySequence::keyBindings(QKeySequence::Close)) {
    if (!closing.contains(own)) closing.append(own);
  }
  for (const QKeySequence& sequence : closing) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }

  PlaceOnScreen();
  viewer_->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::PlaceOnScreen() {
  const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (where == nullptr) {
    resize(kUsualSize);
    return;
  }
  // The title bar and borders are the window manager's and unknown until the
  // window is shown; this much room is kept for them.
  const QRect place = FitWithin(kUsualSize, where->availableGeometry(), kFrameAllowance);
  resize(place.size());
  move(place.topLeft() - QPoint(kFrameAllowance.left(), kFrameAllowance.top()));
}

void HelpWindow::ShowContentsInFront() {
  viewer_->ShowContents();
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

namespace {

// Runs the window as the user's one viewer: with the lock, it answers the
// requests of later Help presses; without it (another viewer is starting
// right now), that viewer is asked instead, and this one shows itself only
// when none answers.
int ShowViewer(const QString& path) {
  const std::unique_ptr<platform::help_channel::ViewerLock> lock = platform::help_channel::TakeViewerLock();
  if (lock == nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
      if (platform::help_channel::AskRunningViewer()) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  HelpWindow window(path);
  // Requests come on the listener's own thread; the window is shown from
  // the Qt thread. Ended before the window goes, so no call is left for it.
  std::unique_ptr<platform::help_channel::Listener> listener;
  if (lock != nullptr) {
    listener = platform::help_channel::Listen([&window] {
      QMetaObject::invokeMethod(
          &window, [&window] { window.ShowContentsInFront(); }, Qt::QueuedConnection);
    });
  }
  window.show();
  const int status = QApplication::exec();
  listener.reset();
  return status;
}

}  // namespace

int RunHelpViewer(const char* helpFile) {
  const QString path = QString::fromLocal8Bit(helpFile != nullptr ? helpFile : "");
  if (QCoreApplication::instance() != nullptr) {
    // Started from within a running program: its application object must be
    // able to show windows.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      std::fputs("Velora Help: cannot show the help without a window system.\n", stderr);
      return 1;
    }
    return ShowViewer(path);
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
  return ShowViewer(path);
}

}  // namespace velora::ui
