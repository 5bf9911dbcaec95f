// The owner of a modal window (the options and about windows) is disabled
// while the window is up and enabled again on every way out of it.
#pragma once

#include <QWidget>

namespace velora::ui {

// Disables `owner`, when there is one, under its modal `window`. Qt carries a
// disabled state down to child windows too; the window must stay usable while
// its owner is not.
inline void DisableOwner(QWidget* owner, QWidget& window) {
  if (owner == nullptr) return;
  owner->setEnabled(false);
  window.setEnabled(true);
}

inline void EnableOwner(QWidget* owner) {
  if (owner != nullptr) owner->setEnabled(true);
}

}  // namespace velora::ui
