// The program's own small help viewer. `ZivavovUri --help-viewer FILE` runs
// it (RunHelpViewer in ui/Windows.h) in a process of its own, so the help
// stays open after the program has run its search and ended.
//
// The help file is HTML. The viewer shows it from its contents topic (the
// top), follows links within the file and nothing else: no other file, no
// web address, no remote or local resource except the program's own pictures.
// A missing or unreadable file shows a short notice instead.
#pragma once

#include <QTextBrowser>

namespace velora::ui {

class HelpViewer final : public QTextBrowser {
  Q_OBJECT

 public:
  explicit HelpViewer(const QString& helpFile, QWidget* parent = nullptr);
  Q_DISABLE_COPY_MOVE(HelpViewer)

  // False when the file could not be read and the notice is shown instead.
  bool Loaded() const { return loaded_; }

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  void FollowLink(const QUrl& link);

  bool loaded_ = false;
};

}  // namespace velora::ui
