/*
 * Paints a captioned frame through the current style and keeps the dock layout's children inside
 * it. The font ties the two together, as its height sets the room left for the caption.
 */
#include "ui/vcl/GroupBox.h"

#include <QFontMetrics>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include "ui/vcl/DockLayout.h"

namespace vcl {

GroupBox::GroupBox(QWidget* parent) : ControlOf<QWidget>(parent) {
  DockLayout::Ensure(this);
  SetClickOnMouseRelease(true);
}

// A repaint is enough, since the room reserved depends on the font and not on the text; an empty
// caption keeps it too.
void GroupBox::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void GroupBox::SetFont(const Font& font) {
  Control::SetFont(font);
  Realign();
}

QRect GroupBox::AdjustAlignRect(const QRect& client) const {
  const int caption_height = QFontMetrics(font()).height();
  // A font 16 pixels high gives insets of 18 at the top and 2 on the other sides.
  return client.adjusted(2, caption_height + 2, -2, -2);
}

void GroupBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionGroupBox option;
  option.initFrom(this);
  option.text = caption_;
  option.lineWidth = 1;
  option.midLineWidth = 0;
  option.textAlignment = Qt::AlignLeft;
  option.textColor = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  option.subControls = QStyle::SC_GroupBoxFrame;
  if (!caption_.isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
  painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

}  // namespace vcl
