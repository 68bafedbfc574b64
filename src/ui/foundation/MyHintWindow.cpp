/*
 * Shows tool tips in a window of its own instead of Qt's. Once installed on the application it
 * filters events for the program's objects: a tool tip request is measured, placed and shown, and
 * the hide timer starts. The timer, the pointer leaving the hinted widget, a click, a key or the
 * wheel ends the hint through HideHint.
 */
#include "ui/foundation/MyHintWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

namespace {

// Room around the text: the raised edge plus a little air, as the hint
// windows of the original measured it (6 pixels wider, 2 taller).
constexpr int kFrameWidthPx = 1;
constexpr int kHorizontalPaddingPx = 3;
constexpr int kVerticalPaddingPx = 1;
// The hint appears this far below the pointer.
constexpr int kBelowPointerPx = 20;
// Tall enough that only the width limits the text when it is measured.
constexpr int kUnboundedHeightPx = 1 << 20;

}  // namespace

TMyHintWindow::TMyHintWindow(QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint),
      hide_timer_(vexo::CreateTimer(TNotifyEvent(this, &TMyHintWindow::OnHideTimer))) {
  hide_timer_->SetEnabled(false);
  hide_timer_->SetInterval(kHintHidePauseMs);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(kFrameWidthPx);
  // The frame already takes 1 pixel per side, so the margins add 3 - 1 = 2 across and 1 - 1 = 0
  // down, matching the padding CalcHintRect allows for.
  const int h = kHorizontalPaddingPx - kFrameWidthPx, v = kVerticalPaddingPx - kFrameWidthPx;
  setContentsMargins(h, v, h, v);
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
}

TMyHintWindow::~TMyHintWindow() = default;

// The sample text's width caps the line length, and max_width caps it further. Shorter hints
// shrink the result: a text block of 120x15 gives 126x17.
QRect TMyHintWindow::CalcHintRect(int max_width, const QString& hint) const {
  const QFontMetrics metrics(font());
  const int width = std::max(0, std::min(metrics.horizontalAdvance(QString::fromLatin1(kSampleText)), max_width));
  QRect text = metrics.boundingRect(QRect(0, 0, width, kUnboundedHeightPx), Qt::AlignLeft | Qt::TextWordWrap, hint);
  return QRect(0, 0, text.width() + 2 * kHorizontalPaddingPx, text.height() + 2 * kVerticalPaddingPx);
}

void TMyHintWindow::ActivateHint(const QRect& rect, const QString& hint) {
  setText(hint);
  setGeometry(rect);
  show();
  raise();
  // Each new hint stays the full pause.
  hide_timer_->SetEnabled(false);
  hide_timer_->SetEnabled(true);
}

void TMyHintWindow::HideHint() {
  hide_timer_->SetEnabled(false);
  hinted_ = nullptr;
  hide();
}

void TMyHintWindow::OnHideTimer(void*) {
  HideHint();
}

void TMyHintWindow::InstallAsApplicationHintWindow() {
  qApp->installEventFilter(this);
}

void TMyHintWindow::ShowHintFor(QWidget* widget, const QPoint& global_pos) {
  const QString hint = widget->toolTip();
  if (hint.isEmpty()) {
    HideHint();
    return;
  }
  QScreen* screen = widget->screen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  QRect rect = CalcHintRect(available.width(), hint);
  rect.moveTo(global_pos.x(), global_pos.y() + kBelowPointerPx);
  // Keep the hint on the screen.
  if (rect.right() > available.right()) rect.moveRight(available.right());
  // Flips the hint above the pointer instead of covering it. With the screen ending at 1079 and
  // the pointer at 1070, a hint 17 high would span 1090 to 1106, so its bottom moves to 1069.
  if (rect.bottom() > available.bottom()) rect.moveBottom(global_pos.y() - 1);
  // Tested after the right edge, so a hint wider than the screen keeps the start of its text
  // visible.
  if (rect.left() < available.left()) rect.moveLeft(available.left());
  if (rect.top() < available.top()) rect.moveTop(available.top());
  hinted_ = widget;
  ActivateHint(rect, hint);
}

bool TMyHintWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      // The hint window's own requests are left out, so it never shows a hint for itself.
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && watched != this) {
        ShowHintFor(widget, static_cast<QHelpEvent*>(event)->globalPos());
        return true;  // shown here instead of by Qt
      }
      break;
    case QEvent::Leave:
      if (isVisible() && watched == hinted_) HideHint();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      // The event is not consumed, so the click, key or wheel still reaches its target.
      if (isVisible()) HideHint();
      break;
    default:
      break;
  }
  return QLabel::eventFilter(watched, event);
}
