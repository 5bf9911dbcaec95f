/*
 * Implements the window services with Qt. The message box maps the search code's style numbers to
 * an icon and buttons, and maps the answer back to its number. The input box gives the empty text
 * when it is not accepted. The clock fills a std::tm from Qt's local time. Each box is modal over
 * the parent set at construction or by SetParent, and blocks in exec until it closes.
 */
#include "ui/QtBoxes.h"

#include <QDateTime>
#include <QInputDialog>
#include <QMessageBox>
#include <QString>

#include "search/Checks.h"

namespace velora::ui {

namespace {

// Passes the length explicitly, so the conversion uses the whole string rather than stopping at
// the first zero byte.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int QtMessageBox::MsgBox(const std::string& text, int style, const std::string& title) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Any style other than the four named ones gets no icon, and below it a lone OK button.
  switch (style) {
    case search::kStyleCritical: icon = QMessageBox::Critical; break;
    case search::kStyleExclamation: icon = QMessageBox::Warning; break;
    case search::kStyleInformation: icon = QMessageBox::Information; break;
    case search::kStyleQuestionYesNo: icon = QMessageBox::Question; break;
    default: break;
  }
  const bool yesNo = style == search::kStyleQuestionYesNo;
  // The texts arrive with "\r\n" line breaks; these become "\n" before display.
  QMessageBox box(icon, FromUtf8(title), FromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent_);
  // Names of saved searches appear in the texts; they are shown as typed,
  // never read as markup.
  box.setTextFormat(Qt::PlainText);
  if (yesNo) {
    // Enter answers Yes and Escape answers No, so leaving the box without choosing is not taken as
    // Yes.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  }
  const int answer = box.exec();
  // Only a Yes/No box has an answer to report; every other style returns 1, OK's number, whichever
  // way the box was closed.
  if (yesNo) return answer == QMessageBox::Yes ? search::kAnswerYes : search::kAnswerNo;
  return 1;
}

std::string QtInputBox::InputBox(const std::string& prompt, const std::string& title, const std::string& proposed) {
  QInputDialog dialog(parent_);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(FromUtf8(title));
  dialog.setLabelText(FromUtf8(prompt));
  dialog.setTextValue(FromUtf8(proposed));
  // Cancel, Escape and the close box all give the empty text, the same as an accepted empty entry.
  if (dialog.exec() != QDialog::Accepted) return std::string();
  return dialog.textValue().toStdString();
}

std::tm SystemClock::Now() {
  // Qt's local time: the same on every system (localtime_r is POSIX only).
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so a QDate month of 1 becomes tm_mon 0.
  local.tm_year = date.year() - 1900;
  local.tm_mon = date.month() - 1;
  local.tm_mday = date.day();
  // Qt numbers weekdays Monday 1 to Sunday 7, while tm_wday runs Sunday 0 to Saturday 6; % 7 turns
  // Sunday's 7 into 0 and leaves 1 to 6 unchanged.
  local.tm_wday = date.dayOfWeek() % 7;
  // dayOfYear starts at 1 and tm_yday at 0.
  local.tm_yday = date.dayOfYear() - 1;
  local.tm_hour = time.hour();
  local.tm_min = time.minute();
  local.tm_sec = time.second();
  // Always 1 or 0, never the negative "unknown" that std::tm also allows.
  local.tm_isdst = now.isDaylightTime() ? 1 : 0;
  return local;
}

}  // namespace velora::ui
