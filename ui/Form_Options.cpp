#include "ui/Form_Options.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <iterator>
#include <string>

#include "base/Numeric.h"
#include "storage/OptionsFile.h"
#include "ui/Accessibility.h"
#include "ui/BrowserIntegration.h"
#include "ui/ModalOwner.h"
#include "ui/Windows.h"
#include "ui/ui_Form_Options.h"

namespace velora::ui {
namespace {

constexpr const char* kResetYes = "Yes - Clear Defaults Now";
constexpr const char* kResetNo = "No Default Options Saved";
constexpr const char* kButtonInstall = "Install IE Quick Launch Button";
constexpr const char* kButtonUninstall = "Uninstall IE Quick Launch Button";
constexpr const char* kMenuInstall = "Install IE Context Menu Fast Search Option";
constexpr const char* kMenuUninstall = "Uninstall IE Context Menu Fast Search Option";
constexpr const char* kCaption = "Velora : eBay - Options";
constexpr const char* kNoLocationChosen =
    "Please choose a location from the list.\r\nThe typed text is not one of the locations Velora can search.";

constexpr int kLocationCount = static_cast<int>(std::size(kLocations));

}  // namespace

Form_Options::Form_Options(AppContext& context, QWidget* owner)
    : QDialog(owner), context_(context), owner_(owner), ui_(std::make_unique<Ui::Form_Options>()) {
  ui_->setupUi(this);
  // The window keeps the size its contents need (its layout fixes it, and
  // follows the captions as they change): larger, it would only pull the
  // labels away from their controls.
  // A screen reader names the list by its label, not by the chosen entry.
  NameForScreenReaders(ui_->Combo_Location, QStringLiteral("Search Items Available To"));
  // The explanation is a footnote to the list above it.
  QFont small = ui_->Label_LocationDef->font();
  if (small.pointSizeF() > 0) {
    small.setPointSizeF(small.pointSizeF() * 0.85);
    ui_->Label_LocationDef->setFont(small);
  }

  // Enter presses the button that has the focus, Cancel and Help included;
  // OK takes Enter only while the focus is on the location list.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  ui_->Command_OK->setDefault(true);
  // The list's text field would keep Enter to itself whenever its text is
  // selected (as it is after Tab or an arrow key); Enter there is OK.
  ui_->Combo_Location->installEventFilter(this);
  ui_->Combo_Location->lineEdit()->installEventFilter(this);

  connect(ui_->Command_OK, &QPushButton::clicked, this, &Form_Options::Command_OK_Click);
  connect(ui_->Command_Cancel, &QPushButton::clicked, this, &Form_Options::Command_Cancel_Click);
  connect(ui_->Command_Help, &QPushButton::clicked, this, &Form_Options::Command_Help_Click);
  connect(ui_->Command_ResetDefaultsB, &QPushButton::clicked, this, &Form_Options::Command_ResetDefaultsB_Click);
  connect(ui_->Command_InstallIEBtn, &QPushButton::clicked, this, &Form_Options::Command_InstallIEBtn_Click);
  connect(ui_->Command_InstallIECtxt, &QPushButton::clicked, this, &Form_Options::Command_InstallIECtxt_Click);

  Form_Load();
}

Form_Options::~Form_Options() = default;

storage::cInifile& Form_Options::Ini() {
  if (!ini_) ini_ = std::make_unique<storage::cInifile>();
  return *ini_;
}

void Form_Options::Form_Load() {
  ui_->Combo_Location->clear();
  for (const auto& entry : kLocations) ui_->Combo_Location->addItem(QString::fromUtf8(entry.text), entry.code);
  RefreshOpeningState();
}

// The opening steps other than filling the list; the integration handlers
// run them again after their work.
void Form_Options::RefreshOpeningState() {
  DisableOwner(owner_, *this);
  ui_->Command_InstallIEBtn->setText(IsIEButtonInstalled(context_.shells) ? kButtonUninstall : kButtonInstall);
  ui_->Command_InstallIECtxt->setText(IsIEContextMenuInstalled(context_.shells) ? kMenuUninstall : kMenuInstall);
  SelectStoredLocation();
}

void Form_Options::SelectStoredLocation() {
  const std::string stored =
      storage::ReadSetting(Ini(), context_.optionsPath, storage::kSectionGlobal, storage::kKeyLocationIDX);
  int position = 0;
  // A position that names no entry (not numeric, or outside the list) falls
  // back to the first entry, as a missing one does.
  if (const auto whole = ToWholeNumber(stored); whole && *whole >= 0 && *whole < kLocationCount) {
    position = *whole;
  }
  ui_->Combo_Location->setCurrentIndex(position);
}

int Form_Options::ChosenLocation() const {
  const QComboBox* combo = ui_->Combo_Location;
  const int current = combo->currentIndex();
  if (current >= 0 && combo->currentText() == combo->itemText(current)) return current;
  // Typing the name of an entry (in any letter case) counts as choosing it.
  return combo->findText(combo->currentText().trimmed(), Qt::MatchFixedString);
}

void Form_Options::Form_Activate() {
  const std::string secId =
      storage::ReadSetting(Ini(), context_.optionsPath, storage::kSectionDefault, storage::kKeySECID);
  ui_->Command_ResetDefaultsB->setText(TrimBlanks(secId).empty() ? kResetNo : kResetYes);
  ui_->Command_OK->setFocus();
}

void Form_Options::Command_ResetDefaultsB_Click() {
  if (ui_->Command_ResetDefaultsB->text() == QLatin1String(kResetYes)) {
    auto& ini = Ini();
    ini.Path(context_.optionsPath);
    ini.Section(storage::kSectionDefault);
    ini.DeleteSection();
    ui_->Command_ResetDefaultsB->setText(kResetNo);
  }
  ui_->Command_OK->setFocus();
}

void Form_Options::Command_OK_Click() {
  const int position = ChosenLocation();
  if (position < 0) {
    // Text typed into the list names no location. Writing nothing and closing
    // would look like a saved choice, so say so and keep the window open,
    // with the focus back on the list for another try.
    Message(kNoLocationChosen, 48, kCaption);
    ui_->Combo_Location->setFocus(Qt::OtherFocusReason);
    return;
  }
  storage::WriteSetting(Ini(), context_.optionsPath, storage::kSectionGlobal, storage::kKeyLocation,
                        std::to_string(kLocations[position].code));
  storage::WriteSetting(Ini(), context_.optionsPath, storage::kSectionGlobal, storage::kKeyLocationIDX,
                        std::to_string(position));
  EnableOwner(owner_);
  accept();
}

int Form_Options::Message(const std::string& text, int style, const std::string& title) {
  if (context_.messages == nullptr) return 1;
  ownBoxOpen_ = true;
  const int answer = context_.messages->MsgBox(text, style, title);
  ownBoxOpen_ = false;
  return answer;
}

void Form_Options::Command_Cancel_Click() {
  EnableOwner(owner_);
  reject();
}

void Form_Options::Command_Help_Click() {
  if (context_.help != nullptr) context_.help->ShowHelp();
}

void Form_Options::Form_Unload() { EnableOwner(owner_); }

void Form_Options::Command_InstallIEBtn_Click() {
  const ProgramLocation program{context_.programFolder, context_.programFile};
  const BrowserSide browser{context_.browserHosts, ShippedBrowserSide(program)};
  ToggleIEButton(context_.shells, program, &browser);
  RefreshOpeningState();
}

void Form_Options::Command_InstallIECtxt_Click() {
  const ProgramLocation program{context_.programFolder, context_.programFile};
  const BrowserSide browser{context_.browserHosts, ShippedBrowserSide(program)};
  ToggleIEContextMenu(context_.shells, program, &browser);
  RefreshOpeningState();
}

bool Form_Options::eventFilter(QObject* watched, QEvent* e) {
  const bool onList = watched == ui_->Combo_Location || watched == ui_->Combo_Location->lineEdit();
  if (onList && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        !ui_->Combo_Location->view()->isVisible()) {
      ui_->Command_OK->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

bool Form_Options::event(QEvent* e) {
  // The activation steps belong to the user coming back to the window, not
  // to one of our own message boxes closing over it: they would move the
  // focus to OK, away from where the message sent the user.
  if (e->type() == QEvent::WindowDeactivate) deactivatedByOwnBox_ = ownBoxOpen_;
  if (e->type() == QEvent::WindowActivate) {
    if (deactivatedByOwnBox_) {
      deactivatedByOwnBox_ = false;
    } else {
      Form_Activate();
    }
  }
  return QDialog::event(e);
}

// Not every desktop activates a new window (a bare X server has no window
// manager to do it), so the first activation steps also run on showing.
void Form_Options::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) Form_Activate();
}

void Form_Options::closeEvent(QCloseEvent* e) {
  Form_Unload();
  QDialog::closeEvent(e);
}

void Form_Options::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

void ShowOptionsWindow(QWidget* owner, AppContext& context) {
  Form_Options window(context, owner);
  window.exec();
}

}  // namespace velora::ui
