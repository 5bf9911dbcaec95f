// Two kinds of label the windows share: a label that shows a link (a maker's
// or partner's page) and can be reached with the keyboard, and a label whose
// text may be longer than its place.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMargins>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QStyle>

#include "ui/Accessibility.h"

namespace velora::ui {

namespace detail {
// The look of a link label. Its text takes the palette's link colour, also
// when the palette changes while the window is open (a theme turned dark):
// the link colour is inherited, the text colour set from it each time. (A
// style sheet would fix the colours it was given once.) While the label has
// the focus, a dotted frame in the same colour is drawn around its text, by
// mouse or keyboard alike; the room for it is kept always, so nothing moves
// when the focus comes or goes.
class LinkLook final : public QObject {
 public:
  explicit LinkLook(QLabel* label) : QObject(label), label_(label) {
    const QMargins room(1, 1, 1, 1);
    label->setContentsMargins(label->contentsMargins() + room);
    ApplyColour();
    label->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != label_) return false;
    if (e->type() == QEvent::PaletteChange) ApplyColour();
    if (e->type() == QEvent::Paint && !painting_ && label_->hasFocus()) {
      painting_ = true;
      QCoreApplication::sendEvent(label_, e);  // the label's own painting first
      painting_ = false;
      QPainter painter(label_);
      painter.setPen(QPen(label_->palette().color(QPalette::WindowText), 1, Qt::DotLine));
      painter.drawRect(label_->rect().adjusted(0, 0, -1, -1));
      return true;
    }
    return false;
  }

 private:
  void ApplyColour() {
    QPalette palette = label_->palette();
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      const QColor link = palette.color(group, QPalette::Link);
      if (palette.color(group, QPalette::WindowText) != link) {
        palette.setColor(group, QPalette::WindowText, link);
        changed = true;
      }
    }
    if (changed) label_->setPalette(palette);
  }
  QLabel* label_;
  bool painting_ = false;
};
}  // namespace detail

// Makes `label` a link: in the palette's link colour (blue in a light theme,
// a light shade in a dark one), a link to a screen reader, and a keyboard
// stop that shows when it has the focus. Its owner handles Enter and Space
// (and the click) itself.
inline void MakeFocusableLink(QLabel* label) {
  label->setFocusPolicy(Qt::StrongFocus);
  new detail::LinkLook(label);
  ShowAsLink(label);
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
