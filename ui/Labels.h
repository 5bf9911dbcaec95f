// Two kinds of label the windows share: a label that shows a link (a maker's
// or partner's page) and can be reached with the keyboard, and a label whose
// text may be longer than its place.
#pragma once

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace velora::ui {

// Makes `label` a keyboard stop that shows where the focus is: a dotted frame
// while it has the focus, a frame of the same size that cannot be seen
// otherwise, so nothing moves when the focus comes or goes. Its owner handles
// Enter and Space (and the click) itself.
inline void MakeFocusableLink(QLabel* label) {
  label->setFocusPolicy(Qt::StrongFocus);
  label->setStyleSheet(QStringLiteral("QLabel { color: blue; border: 1px solid transparent; }"
                                      "QLabel:focus { border: 1px dotted palette(window-text); }"));
}

// Shows as much of its text as fits, cut with an ellipsis; text() stays the
// whole text, so whoever reads the label (and a screen reader) gets it all.
// Its width never widens the window.
class ElidedLabel final : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
  }
};

}  // namespace velora::ui
