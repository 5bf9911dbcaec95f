#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace velora::ui {
namespace {

constexpr const char* kNamedProperty = "veloraNamedForScreenReaders";
constexpr const char* kLinkProperty = "veloraLinkForScreenReaders";

// A drop-down list as a screen reader sees it: its name, the shown entry as
// its value, its entries (the popup list) and, when it takes typing, its text
// field as children; "showMenu" opens it.
class NamedComboAccessible final : public QAccessibleWidget {
 public:
  explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
    addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && !Box()->accessibleName().isEmpty()) return Box()->accessibleName();
    if (t == QAccessible::Value || t == QAccessible::Name) {
      return Box()->isEditable() && Box()->lineEdit() != nullptr ? Box()->lineEdit()->text() : Box()->currentText();
    }
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return Box()->isEditable() && Box()->lineEdit() != nullptr ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
    if (index == 1 && Box()->isEditable() && Box()->lineEdit() != nullptr) {
      return QAccessible::queryAccessibleInterface(Box()->lineEdit());
    }
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == Box()->view()) return 0;
    if (Box()->lineEdit() != nullptr && child->object() == Box()->lineEdit()) return 1;
    return -1;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Box()->view()->isVisible();
    s.editable = Box()->isEditable();
    return s;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      if (Box()->view()->isVisible()) {
        Box()->hidePopup();
      } else {
        Box()->showPopup();
      }
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// A label that opens a page, as a screen reader sees it: a link named by its
// text, which it can press (as Enter on the label does).
class LinkAccessible final : public QAccessibleWidget {
 public:
  explicit LinkAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      return Label()->accessibleName().isEmpty() ? Label()->text() : Label()->accessibleName();
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.linked = true;
    s.focusable = Label()->focusPolicy() != Qt::NoFocus;
    return s;
  }
  QStringList actionNames() const override { return QStringList{pressAction()}; }
  void doAction(const QString& action) override {
    if (action != pressAction() || !Label()->isEnabled()) return;
    // The label's owner opens the page on Enter; a press is the same request.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Label(), &press);
  }

 private:
  QLabel* Label() const { return static_cast<QLabel*>(widget()); }
};

QAccessibleInterface* NamedWidgets(const QString&, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  if (box != nullptr && box->property(kNamedProperty).toBool()) return new NamedComboAccessible(box);
  auto* label = qobject_cast<QLabel*>(object);
  if (label != nullptr && label->property(kLinkProperty).toBool()) return new LinkAccessible(label);
  return nullptr;
}

void InstallFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(NamedWidgets);
    return true;
  }();
  (void)installed;
}

// Qt keeps the first interface made for a widget for the widget's life, and
// one may already have been made while the window was being built (setting a
// widget's state reports the change, which makes its interface). Dropping it
// lets the next query make the one wanted here.
template <class Wanted>
void ReplaceInterface(QWidget* widget) {
  QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget);
  if (existing != nullptr && dynamic_cast<Wanted*>(existing) == nullptr) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
  }
}

}  // namespace

void NameForScreenReaders(QComboBox* box, const QString& name) {
  InstallFactory();
  box->setProperty(kNamedProperty, true);
  box->setAccessibleName(name);
  if (box->lineEdit() != nullptr) box->lineEdit()->setAccessibleName(name);
  ReplaceInterface<NamedComboAccessible>(box);
}

void ShowAsLink(QLabel* label) {
  InstallFactory();
  label->setProperty(kLinkProperty, true);
  ReplaceInterface<LinkAccessible>(label);
}

}  // namespace velora::ui
