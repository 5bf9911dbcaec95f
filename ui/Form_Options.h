// Form_Options: the options window. It holds the ship-to location every search
// is limited to, the clearing of the stored default options and the two
// browser integration switches. It is modal over its owner (the main window)
// and keeps the owner disabled from opening until any way of closing it.
//
// The location takes effect only through OK; the reset and the integration
// switches take effect at once, whatever closes the window afterwards.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <string>

#include "storage/cInifile.h"
#include "ui/Services.h"

namespace Ui {
class Form_Options;
}

namespace velora::ui {

// One entry of the location list: its caption and the code a search sends.
struct LocationEntry {
  const char* text;
  int code;
};
// The list's order is part of the stored data ("LocationIDX" is a position).
inline constexpr LocationEntry kLocations[] = {
    {"United States", 1}, {"Canada", 2},  {"United Kingdom", 3}, {"Australia", 15},
    {"Any Country/Region", -15}, {"APO / FPO", 225},
};

class Form_Options final : public QDialog {
  Q_OBJECT

 public:
  // Runs Form_Load: disables the owner, captions the integration buttons,
  // fills the location list and selects the stored location. Not shown.
  Form_Options(AppContext& context, QWidget* owner);
  ~Form_Options() override;
  Q_DISABLE_COPY_MOVE(Form_Options)

  // Handlers (public so tests can run them as the user would).
  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  void Command_OK_Click();
  void Command_Cancel_Click();
  void Command_Help_Click();
  void Command_ResetDefaultsB_Click();
  void Command_InstallIEBtn_Click();
  void Command_InstallIECtxt_Click();

  // The window's one options-file cursor, created on first use.
  storage::cInifile& Ini();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Every way the dialog ends (OK, Cancel, Escape, the close box) passes here.
  void done(int result) override;

 private:
  void RefreshOpeningState();
  void SelectStoredLocation();
  // The chosen entry's position, or -1 when the typed text names no entry.
  int ChosenLocation() const;
  // Shows one of the window's own message boxes (a no-op without one).
  int Message(const std::string& text, int style, const std::string& title);

  AppContext& context_;
  QPointer<QWidget> owner_;
  std::unique_ptr<Ui::Form_Options> ui_;
  std::unique_ptr<storage::cInifile> ini_;
  bool ownBoxOpen_ = false;           // one of our message boxes is up
  bool deactivatedByOwnBox_ = false;  // and it took the activation from us
};

}  // namespace velora::ui
