// The real message box, input box and clock behind the window services.
#pragma once

#include "ui/Services.h"

class QWidget;

namespace velora::ui {

// QMessageBox with the icon and buttons of the style (16 critical, 48
// warning, 64 information, 36 question Yes/No). "\r\n" shows as a line break.
class QtMessageBox final : public IMessageBox {
 public:
  explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  int MsgBox(const std::string& text, int style, const std::string& title) override;

 private:
  QWidget* parent_;
};

// QInputDialog; Cancel gives the empty text.
class QtInputBox final : public IInputBox {
 public:
  explicit QtInputBox(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& proposed) override;

 private:
  QWidget* parent_;
};

class SystemClock final : public IClock {
 public:
  std::tm Now() override;
};

}  // namespace velora::ui
