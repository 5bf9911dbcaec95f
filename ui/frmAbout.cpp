#include "ui/frmAbout.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

#include <QLayout>

#include "ui/Labels.h"
#include "ui/ModalOwner.h"
#include "ui/Windows.h"
#include "ui/ui_frmAbout.h"

// The picture lives in a resource file compiled into the static ui library;
// nothing references it by symbol, so it has to be registered by hand.
static void InitDialogResources() { Q_INIT_RESOURCE(resources); }

namespace velora::ui {
namespace {

constexpr const char* kDescription =
    "Velora was developed by Brantwell to save you, the eBay shopper, time!  "
    "Velora offers fast and easy access to advanced eBay searching, as well as easy to use basic search "
    "functions.  Our Velora tool is completely free and free from spyware and adware.  "
    "We hope you find this free eBay search tool useful.";

QString VersionText() {
  return QStringLiteral("Ver. %1.%2.%3").arg(VELORA_VERSION_MAJOR).arg(VELORA_VERSION_MINOR).arg(VELORA_VERSION_PATCH);
}

}  // namespace

frmAbout::frmAbout(AppContext& context, QWidget* owner)
    : QDialog(owner), context_(context), owner_(owner), ui_(std::make_unique<Ui::frmAbout>()) {
  InitDialogResources();
  ui_->setupUi(this);

  // The maker's name reads as a link: in the link colour and underlined.
  QFont linkFont = ui_->Label_Name->font();
  linkFont.setUnderline(true);
  ui_->Label_Name->setFont(linkFont);
  // A keyboard stop that shows when it has the focus; Enter or Space on it
  // opens the site, as a click does.
  MakeFocusableLink(ui_->Label_Name);
  ui_->Label_Name->setAccessibleDescription(QStringLiteral("Opens the maker's web site in the browser"));
  ui_->Label_Name->installEventFilter(this);

  connect(ui_->cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
  connect(ui_->Command_Help, &QPushButton::clicked, this, &frmAbout::Command_Help_Click);

  Form_Load();

  // Close takes the focus. Enter presses the button that has the focus (Help
  // shows the help, Close closes); on the maker's name it opens the site.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  ui_->cmdOK->setDefault(true);
  ui_->cmdOK->setFocus(Qt::OtherFocusReason);

  // The window opens at its natural size and cannot be made smaller: below
  // it the wrapped description would run into the texts around it.
  layout()->activate();
  setMinimumSize(sizeHint());
}

frmAbout::~frmAbout() = default;

void frmAbout::Form_Load() {
  DisableOwner(owner_, *this);
  setWindowTitle(QStringLiteral("Velora : eBay - About"));
  ui_->lblVersion->setText(VersionText());
  ui_->lblTitle->setText(QStringLiteral("Velora : eBay"));
  ui_->lblDescription->setText(QString::fromUtf8(kDescription));
}

void frmAbout::Form_Unload() { EnableOwner(owner_); }

void frmAbout::cmdOK_Click() {
  EnableOwner(owner_);
  accept();
}

void frmAbout::Command_Help_Click() {
  if (context_.help != nullptr) context_.help->ShowHelp();
}

void frmAbout::Label_Name_Click() {
  if (context_.browser != nullptr) context_.browser->OpenInBrowser(context_.makerUrl, true);
  hide();
  EnableOwner(owner_);
  accept();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui_->Label_Name) {
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
        ui_->Label_Name->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
      Label_Name_Click();
      return true;
    }
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      const bool plain = (static_cast<QKeyEvent*>(e)->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
      if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        Label_Name_Click();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}

void frmAbout::closeEvent(QCloseEvent* e) {
  Form_Unload();
  QDialog::closeEvent(e);
}

void frmAbout::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

void ShowAboutWindow(QWidget* owner, AppContext& context) {
  frmAbout window(context, owner);
  window.exec();
}

}  // namespace velora::ui
