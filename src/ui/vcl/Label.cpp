/*
 * Shows a text and fits the control's bounds to it. Changes of text, wrapping, font or automatic
 * sizing go through AdjustBounds, while alignment and layout only change where the text sits
 * within the bounds.
 */
#include "ui/vcl/Label.h"

#include <QFontMetrics>
#include <QPalette>

namespace vcl {

Label::Label(QWidget* parent) : ControlOf<QLabel>(parent) {
  // Markup in a caption is shown literally instead of being interpreted as rich text.
  setTextFormat(Qt::PlainText);
  SetClickOnMouseRelease(true);
  ApplyAlignment();
}

void Label::SetCaption(const QString& caption) {
  setText(caption);
  AdjustBounds();
}

void Label::SetAlignment(TextAlign alignment) {
  alignment_ = alignment;
  ApplyAlignment();
}

void Label::SetLayout(TextLayout layout) {
  layout_ = layout;
  ApplyAlignment();
}

void Label::ApplyAlignment() {
  Qt::Alignment flags = ToQtAlignment(alignment_);
  switch (layout_) {
    case TextLayout::Top:
      flags |= Qt::AlignTop;
      break;
    case TextLayout::Center:
      flags |= Qt::AlignVCenter;
      break;
    case TextLayout::Bottom:
      flags |= Qt::AlignBottom;
      break;
  }
  setAlignment(flags);
}

void Label::SetWordWrap(bool wrap) {
  setWordWrap(wrap);
  AdjustBounds();
}

// Turning it off leaves the current bounds; turning it on fits them at once.
void Label::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  AdjustBounds();
}

void Label::SetTransparent(bool transparent) {
  transparent_ = transparent;
  ApplyColor();
}

void Label::SetFont(const Font& font) {
  Control::SetFont(font);
  AdjustBounds();
}

void Label::ApplyColor() {
  // Until a colour is set the label shows its parent's, as the designs'
  // labels do; a transparent label never paints one.
  if (transparent_ || !IsColorSet()) {
    setAutoFillBackground(false);
    return;
  }
  Control::ApplyColor();
}

void Label::AdjustBounds() {
  if (!auto_size_) return;
  const QFontMetrics metrics(font());
  QRect text_rect;
  if (wordWrap()) {
    // Wrapped text keeps the current width and only the height follows; 100000 just leaves ample
    // room.
    text_rect = metrics.boundingRect(QRect(0, 0, GetWidth(), 100000), Qt::TextWordWrap, text());
  } else {
    text_rect = metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, text());
  }
  const int width = wordWrap() ? GetWidth() : text_rect.width();
  // An empty caption still gets the height of one line.
  const int height = std::max(text_rect.height(), metrics.height());
  int left = GetLeft();
  // Shrinking from 100 to 60 pixels at left 10 moves left to 50, so the right edge stays at 110.
  if (alignment_ == TextAlign::Right) left += GetWidth() - width;
  SetBounds(left, GetTop(), width, height);
}

}  // namespace vcl
