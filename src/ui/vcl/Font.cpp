/*
 * Keeps a font's size in one unit, points or pixels, converts to the other on reading, and
 * translates fonts to and from QFont.
 */
#include "ui/vcl/Font.h"

#include <cmath>

#include "ui/vcl/Screen.h"

namespace vcl {

namespace {

// Windows' MulDiv: the product divided and rounded half away from zero.
int MulDiv(int number, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

}  // namespace

int Font::GetSize() const {
  if (points_ >= 0) return points_;
  if (pixels_ >= 0) return MulDiv(pixels_, 72, Screen::PixelsPerInch());
  return -1;
}

void Font::SetSize(int points) {
  points_ = points;
  pixels_ = -1;
}

int Font::GetHeight() const {
  if (pixels_ >= 0) return pixels_;
  // At 96 pixels per inch 8 points give 8 * 96 / 72 = 10.67, so 11 pixels; 11 pixels read back as
  // 8.25, so 8 points.
  if (points_ >= 0) return MulDiv(points_, Screen::PixelsPerInch(), 72);
  return -1;
}

void Font::SetHeight(int pixels) {
  pixels_ = pixels;
  points_ = -1;
}

QFont Font::ToQFont(const QFont& base) const {
  QFont font = base;
  if (!name_.isEmpty()) font.setFamily(name_);
  // A stored 0 keeps the base font's size, as Qt accepts only sizes above 0.
  if (pixels_ > 0) {
    font.setPixelSize(pixels_);
  } else if (points_ > 0) {
    font.setPointSize(points_);
  }
  // The style flags have no unset state, so a false one clears the base font's bold or italic.
  font.setBold(style_.bold);
  font.setItalic(style_.italic);
  font.setUnderline(style_.underline);
  font.setStrikeOut(style_.strike_out);
  return font;
}

Font Font::FromQFont(const QFont& qfont, TColor color) {
  Font font;
  font.name_ = qfont.family();
  // Qt reports -1 as the pixel size of a font sized in points, so the points are read instead.
  if (qfont.pixelSize() > 0) {
    font.pixels_ = qfont.pixelSize();
  } else if (qfont.pointSize() > 0) {
    font.points_ = qfont.pointSize();
  }
  font.style_.bold = qfont.bold();
  font.style_.italic = qfont.italic();
  font.style_.underline = qfont.underline();
  font.style_.strike_out = qfont.strikeOut();
  font.color_ = color;
  return font;
}

Font BoldFont(int pixels, TColor color) {
  Font font;
  font.SetHeight(pixels);
  font.SetBold(true);
  font.SetColor(color);
  return font;
}

}  // namespace vcl
