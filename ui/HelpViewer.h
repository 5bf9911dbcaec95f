// The program's own small help viewer. `ZivavovUri --help-viewer FILE` runs
// it (RunHelpViewer in ui/Windows.h) in a process of its own, so the help
// stays open after the program has run its search and ended. One viewer
// serves every Help button: while it runs, another press brings it to the
// front showing the contents (platform/HelpChannel.h).
//
// The help file is HTML. The viewer shows it from its contents topic (the
// top), follows links within the file and nothing else: no other file, no
// web address, no remote or local resource except the program's own pictures.
// A missing or unreadable file shows a short notice instead. Back and Forward
// (Alt+Left, Alt+Right, Backspace) retrace the links followed; Contents goes
// back to the top; Escape and Ctrl+W close the viewer. A screen reader meets
// the text as a document.
//
// The window opens centred in the screen's free area, at its usual size or
// smaller where the screen is small; it stores nothing about itself.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QTextBrowser>
#include <QWidget>

class QPushButton;

namespace velora::ui {

// The page: the help text with its history of topics.
class HelpViewer final : public QTextBrowser {
  Q_OBJECT

 public:
  explicit HelpViewer(const QString& helpFile, QWidget* parent = nullptr);
  Q_DISABLE_COPY_MOVE(HelpViewer)

  // False when the file could not be read and the notice is shown instead.
  bool Loaded() const { return loaded_; }
  // Shows the contents topic (the top), as a step of the history.
  void ShowContents();

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  void FollowLink(const QUrl& link);
  void DropLinkFocus();

  QString html_;
  bool loaded_ = false;
};

// The place of a window's client area that would like to be `wanted` in size,
// centred in `available` (a screen's free area), when its title bar and
// borders take `frame` around it: as large as wanted where that fits, cut down
// so that the whole framed window lies in the area where it does not.
QRect FitWithin(QSize wanted, const QRect& available, const QMargins& frame);

// The window: Back, Forward and Contents above the page.
class HelpWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(const QString& helpFile, QWidget* parent = nullptr);
  Q_DISABLE_COPY_MOVE(HelpWindow)

  HelpViewer& Viewer() { return *viewer_; }
  // What a second Help press asks for: the contents, in front.
  void ShowContentsInFront();
  // Sizes and places the window within the free area of its screen.
  void PlaceOnScreen();

 private:
  HelpViewer* viewer_;
  QPushButton* back_;
  QPushButton* forward_;
  QPushButton* contents_;
};

}  // namespace velora::ui
