/*
 * Implements text and fill drawing over a QPainter, and word wrapping on top of any Canvas.
 * PainterCanvas keeps its own font and brush colour and applies them to the painter as it draws,
 * so measuring works without a painter while drawing calls return early.
 */
#include "ui/vcl/Canvas.h"

#include <QFontMetrics>
#include <QPainter>

namespace vcl {

// GetFont gives a const reference, so a copy is changed and put back through the virtual SetFont,
// which lets the implementation refresh what it derives from the font.
void Canvas::SetFontColor(TColor color) {
  Font font = GetFont();
  font.SetColor(color);
  SetFont(font);
}

PainterCanvas::PainterCanvas(QPainter* painter, const QFont& base_font)
    : painter_(painter), base_font_(base_font), qfont_(base_font), font_(Font::FromQFont(base_font, clWindowText)) {}

void PainterCanvas::SetFont(const Font& font) {
  font_ = font;
  // Built from the base font rather than the current one, so settings of an earlier font do not
  // carry over.
  qfont_ = font.ToQFont(base_font_);
}

// The fallback ignores the line colour and fills plainly.
void Canvas::FillCrossHatch(const QRect& rect, TColor background, TColor) {
  SetBrushColor(background);
  FillRect(rect);
}

void PainterCanvas::FillRect(const QRect& rect) {
  if (painter_) painter_->fillRect(rect, ToQColor(brush_color_));
}

void PainterCanvas::FillCrossHatch(const QRect& rect, TColor background, TColor lines) {
  brush_color_ = background;
  if (!painter_) return;
  painter_->fillRect(rect, ToQColor(background));
  // The pattern brush paints just the lines and leaves the gaps transparent, hence the solid fill
  // before it.
  painter_->fillRect(rect, QBrush(ToQColor(lines), Qt::DiagCrossPattern));
}

int PainterCanvas::TextWidth(const QString& text) {
  return QFontMetrics(qfont_).horizontalAdvance(text);
}

int PainterCanvas::TextHeight(const QString&) {
  return QFontMetrics(qfont_).height();
}

// Callers must have checked painter_, which is used here unchecked.
void PainterCanvas::DrawText(int x, int y, const QString& text) {
  const QFontMetrics metrics(qfont_);
  painter_->fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), ToQColor(brush_color_));
  painter_->setFont(qfont_);
  painter_->setPen(ToQColor(font_.GetColor()));
  // QPainter places text by its baseline: with y 10 and an ascent of 12 the baseline is 22, which
  // puts the top of the text at 10.
  painter_->drawText(x, y + metrics.ascent(), text);
}

void PainterCanvas::TextOut(int x, int y, const QString& text) {
  if (painter_) DrawText(x, y, text);
}

void PainterCanvas::TextRect(const QRect& rect, int x, int y, const QString& text) {
  if (!painter_) return;
  painter_->save();
  // Intersecting keeps a clip already set on the painter in force; restore then drops this one
  // along with the font and pen.
  painter_->setClipRect(rect, Qt::IntersectClip);
  painter_->fillRect(rect, ToQColor(brush_color_));
  DrawText(x, y, text);
  painter_->restore();
}

// With 10 pixels per character and width 50, "aa bb cc" gives "aa bb" (exactly 50 still fits) and
// "cc". Runs of spaces shrink to one, and an empty paragraph yields an empty line, so empty text
// returns one line.
QStringList WrapText(Canvas& canvas, const QString& text, int width) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && canvas.TextWidth(longer) > width) {
        lines.append(line);
        line = word;
      } else {
        line = longer;
      }
    }
    lines.append(line);
  }
  return lines;
}

}  // namespace vcl
