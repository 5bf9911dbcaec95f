#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QString>

namespace velora::ui {
namespace {

constexpr const char* kNamedProperty = "veloraNamedForScreenReaders";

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

QAccessibleInterface* NamedCombos(const QString&, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  if (box != nullptr && box->property(kNamedProperty).toBool()) return new NamedComboAccessible(box);
  return nullptr;
}

}  // namespace

void NameForScreenReaders(QComboBox* box, const QString& name) {
  static const bool installed = [] {
    QAccessible::installFactory(NamedCombos);
    return true;
  }();
  (void)installed;
  box->setProperty(kNamedProperty, true);
  box->setAccessibleName(name);
  if (box->lineEdit() != nullptr) box->lineEdit()->setAccessibleName(name);
}

}  // namespace velora::ui
