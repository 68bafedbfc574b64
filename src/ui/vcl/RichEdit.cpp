/*
 * Keeps alignment on the blocks and colours on the character runs of a text document. Formatting
 * goes through cursors of its own, so the selection the user sees stays as it is. Loading text
 * replaces the blocks, after which the remembered alignment is applied again.
 */
#include "ui/vcl/RichEdit.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>

namespace vcl {

RichEdit::RichEdit(QWidget* parent) : ControlOf<QTextEdit>(parent) {
  // Pasted and dropped text comes in without its formatting.
  setAcceptRichText(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void RichEdit::SetParagraphAlignment(TextAlign alignment) {
  paragraph_alignment_ = alignment;
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat format;
  format.setAlignment(ToQtAlignment(alignment));
  cursor.mergeBlockFormat(format);
}

void RichEdit::LoadText(const QString& text) {
  setPlainText(text);
  SetParagraphAlignment(paragraph_alignment_);
}

int RichEdit::GetTextLength() const {
  return static_cast<int>(toPlainText().size());
}

void RichEdit::SetSelectionColor(int start, int length, TColor color) {
  // The range is cut to the text: start 8 and length 5 in a text of 10 colour characters 8 and 9.
  // A start past the end gives an empty range.
  const int end = std::min(start + std::max(length, 0), GetTextLength());
  start = std::clamp(start, 0, end);
  QTextCursor cursor(document());
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  QTextCharFormat format;
  format.setForeground(ToQColor(color));
  cursor.mergeCharFormat(format);
}

// Position 0 places the cursor at 1, behind the first character. Positions past the end report the
// last character.
TColor RichEdit::GetCharColor(int position) const {
  QTextCursor cursor(document());
  // The format a cursor reports is that of the character before it.
  cursor.setPosition(std::clamp(position + 1, 0, GetTextLength()));
  const QTextCharFormat format = cursor.charFormat();
  if (!format.hasProperty(QTextFormat::ForegroundBrush)) return clWindowText;
  return FromQColor(format.foreground().color());
}

void RichEdit::ApplyColor() {
  QPalette palette = this->palette();
  // Setting all three groups keeps the background the same when the control is disabled or its
  // window inactive.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, ToQColor(GetColor()));
    palette.setColor(group, QPalette::Window, ToQColor(GetColor()));
  }
  setPalette(palette);
  viewport()->setAutoFillBackground(true);
}

}  // namespace vcl
