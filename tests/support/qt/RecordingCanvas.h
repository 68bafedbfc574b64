#pragma once

#include <QString>
#include <string>
#include <vector>

#include "ui/vcl/Canvas.h"

namespace testing_support {

// A canvas that writes down what is drawn on it, one text per call
// ("FillRect 0,0 10x20", "TextOut 3,4 text", "TextRect 0,0 10x20 3,4 text"),
// with the brush and font colour changes as "Brush <hex>" and
// "FontColor <hex>". Text measures a fixed 6 pixels per character and 13
// pixels of height, so positions worked out from them are easy to check.
class RecordingCanvas : public vcl::Canvas {
 public:
  vcl::TColor GetBrushColor() const override { return brush_; }
  void SetBrushColor(vcl::TColor color) override;
  const vcl::Font& GetFont() const override { return font_; }
  void SetFont(const vcl::Font& font) override;

  void FillRect(const QRect& rect) override;
  int TextWidth(const QString& text) override { return 6 * static_cast<int>(text.size()); }
  int TextHeight(const QString&) override { return 13; }
  void TextOut(int x, int y, const QString& text) override;
  void TextRect(const QRect& rect, int x, int y, const QString& text) override;

  std::vector<std::string> calls;

 private:
  vcl::TColor brush_ = vcl::clWhite;
  vcl::Font font_;
};

}  // namespace testing_support
