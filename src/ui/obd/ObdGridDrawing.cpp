/*
 * Paints three small pictures with QPainter and writes wrapped text into grid cells. The pictures
 * take their measures as fractions of the requested size, so they scale with it, and each starts
 * from a white fill because white is their see-through colour. The text routine measures and wraps
 * through the canvas, so each change of font there calls for a new wrap before anything is drawn.
 */
#include "ui/obd/ObdGridDrawing.h"

#include <QPainter>
#include <algorithm>

#include "ui/vcl/Canvas.h"

namespace vexo::obd {

namespace {

// The smallest text the grids shrink a long text to.
constexpr int kSmallestTextPixels = 8;

}  // namespace

QPixmap MagnifierPicture(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const double w = width;
  const double h = height;
  painter.setPen(QPen(QColor(40, 40, 40), w * 0.13, Qt::SolidLine, Qt::RoundCap));
  // The handle goes first so that the filled lens, drawn after it, covers its inner end.
  painter.drawLine(QPointF(w * 0.63, h * 0.58), QPointF(w * 0.9, h * 0.93));
  painter.setPen(QPen(QColor(60, 60, 60), w * 0.1));
  painter.setBrush(QColor(170, 210, 240));
  painter.drawEllipse(QRectF(w * 0.07, h * 0.05, w * 0.73, w * 0.73));
  painter.setPen(QPen(QColor(250, 250, 250), w * 0.06));
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: this
  // glint runs from 100 to 170 degrees, at the lens's upper left.
  painter.drawArc(QRectF(w * 0.23, h * 0.15, w * 0.4, w * 0.4), 100 * 16, 70 * 16);
  return picture;
}

QPixmap QuestionMarkPicture(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font;
  font.setBold(true);
  font.setPixelSize(height);
  painter.setFont(font);
  painter.setPen(QColor(200, 0, 0));
  painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, QStringLiteral("?"));
  return picture;
}

QPixmap FreezeFrameGlyph(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // A snowflake: three crossed bars with small ticks at their ends.
  painter.setPen(QPen(QColor(0, 90, 200), size * 0.09, Qt::SolidLine, Qt::RoundCap));
  const QPointF centre(size / 2.0, size / 2.0);
  const double r = size * 0.42;
  // Each turn draws one arm pointing up, rotated about the centre; save and restore keep the
  // rotations from adding up. With the pen's half width an arm reaches 0.465 of the size, inside
  // the picture's half of 0.5.
  for (int i = 0; i < 6; ++i) {
    painter.save();
    painter.translate(centre);
    painter.rotate(60.0 * i);
    painter.drawLine(QPointF(0, 0), QPointF(0, -r));
    painter.drawLine(QPointF(0, -r * 0.6), QPointF(-r * 0.25, -r * 0.85));
    painter.drawLine(QPointF(0, -r * 0.6), QPointF(r * 0.25, -r * 0.85));
    painter.restore();
  }
  return picture;
}

void DrawCentredWrapped(vcl::Canvas& canvas, const QRect& rect, const QString& text, int top_offset) {
  const int width = rect.width() - 4;
  const int height = rect.height() - top_offset;
  QStringList lines = vcl::WrapText(canvas, text, width);
  // A text that does not fit its cell is written smaller, down to a size
  // still readable, rather than cut.
  const auto fits = [&] {
    if (static_cast<int>(lines.size()) * canvas.TextHeight(QStringLiteral("Ag")) > height) return false;
    for (const QString& line : lines) {
      if (canvas.TextWidth(line) > width) return false;
    }
    return true;
  };
  vcl::Font font = canvas.GetFont();
  int pixels = font.GetHeight() > 0 ? font.GetHeight() : canvas.TextHeight(QStringLiteral("Ag")) - 2;
  // Wrapping is redone at each size, since smaller letters break into other lines. From 11 pixels
  // it tries 10, 9 and 8, then draws even if the text still does not fit.
  while (!fits() && pixels > kSmallestTextPixels) {
    font.SetHeight(--pixels);
    canvas.SetFont(font);
    lines = vcl::WrapText(canvas, text, width);
  }
  const int line_height = canvas.TextHeight(QStringLiteral("Ag"));
  int y = rect.top() + top_offset;
  for (const QString& line : lines) {
    if (y > rect.bottom()) break;
    const int x = rect.left() + (rect.width() - canvas.TextWidth(line)) / 2;
    // The last line is clipped to the rows left: in a cell 30 high from 0, a 13-pixel line at 26
    // gets 4.
    canvas.TextRect(QRect(rect.left(), y, rect.width(), std::min(line_height, rect.bottom() + 1 - y)), x, y, line);
    y += line_height;
  }
}

}  // namespace vexo::obd
