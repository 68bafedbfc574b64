#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include "ui/vcl/Color.h"
#include "ui/vcl/Font.h"

class QPainter;

namespace vcl {

// The drawing surface handed to owner-draw handlers (tabs, combo items, grid
// cells). An interface, so that tests can record what a handler draws.
// Text is drawn opaque: its cell is filled with the brush colour first, as
// the original surface does with a solid brush.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual TColor GetBrushColor() const = 0;
  virtual void SetBrushColor(TColor color) = 0;
  virtual const Font& GetFont() const = 0;
  virtual void SetFont(const Font& font) = 0;
  void SetFontColor(TColor color);

  // Fills the rectangle (right and bottom edges exclusive) with the brush.
  virtual void FillRect(const QRect& rect) = 0;
  // Fills the rectangle with a diagonal cross-hatch of `lines` whose gaps
  // show `background` (the brush takes the background colour).
  virtual void FillCrossHatch(const QRect& rect, TColor background, TColor lines);
  virtual int TextWidth(const QString& text) = 0;
  virtual int TextHeight(const QString& text) = 0;
  // Text with its top-left corner at x, y.
  virtual void TextOut(int x, int y, const QString& text) = 0;
  // Fills the rectangle with the brush and writes the text at x, y clipped
  // to it.
  virtual void TextRect(const QRect& rect, int x, int y, const QString& text) = 0;
};

// The canvas over a QPainter. Without a painter it still measures text (the
// drawing calls then draw nothing), as a control's canvas outside painting.
class PainterCanvas : public Canvas {
 public:
  // base_font: the widget's font, on which the canvas font is applied.
  explicit PainterCanvas(QPainter* painter, const QFont& base_font = QFont());

  TColor GetBrushColor() const override { return brush_color_; }
  void SetBrushColor(TColor color) override { brush_color_ = color; }
  const Font& GetFont() const override { return font_; }
  void SetFont(const Font& font) override;

  void FillRect(const QRect& rect) override;
  void FillCrossHatch(const QRect& rect, TColor background, TColor lines) override;
  int TextWidth(const QString& text) override;
  int TextHeight(const QString& text) override;
  void TextOut(int x, int y, const QString& text) override;
  void TextRect(const QRect& rect, int x, int y, const QString& text) override;

 private:
  void DrawText(int x, int y, const QString& text);

  QPainter* painter_;
  QFont base_font_;
  QFont qfont_;
  Font font_;
  TColor brush_color_ = clWhite;
};

// The lines of `text` as they fit `width` on the canvas: the text's own line
// feeds first, then a line break before each word that would overrun (a
// word wider than the width stands alone on its line).
QStringList WrapText(Canvas& canvas, const QString& text, int width);

}  // namespace vcl
