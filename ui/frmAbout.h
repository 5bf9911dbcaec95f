// frmAbout: the about window. Name, version, maker and a short description,
// a link to the maker's web site and the help. Modal over its owner (the
// main window), which stays disabled until any way of closing it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "ui/Services.h"

namespace Ui {
class frmAbout;
}

namespace velora::ui {

class frmAbout final : public QDialog {
  Q_OBJECT

 public:
  // Runs Form_Load: disables the owner and sets the texts. Not shown.
  frmAbout(AppContext& context, QWidget* owner);
  ~frmAbout() override;
  Q_DISABLE_COPY_MOVE(frmAbout)

  // Handlers (public so tests can run them as the user would).
  void Form_Load();
  void Form_Unload();
  void cmdOK_Click();
  void Command_Help_Click();
  void Label_Name_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Every way the dialog ends (Close, Escape, the close box) passes here.
  void done(int result) override;

 private:
  AppContext& context_;
  QPointer<QWidget> owner_;
  std::unique_ptr<Ui::frmAbout> ui_;
};

}  // namespace velora::ui
