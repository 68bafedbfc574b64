#pragma once

#include <QFont>
#include <QString>

#include "ui/vcl/Color.h"

namespace vcl {

struct FontStyles {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;

  friend bool operator==(const FontStyles&, const FontStyles&) = default;
};

// A font the way the designs give it: a name, a size in points or a height in
// pixels (whichever was set last decides), a style and a colour. Sizes and
// heights convert through the screen's pixels per inch like the original's
// (a 11-pixel font is 8 points at 96 pixels per inch).
class Font {
 public:
  Font() = default;

  const QString& GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }

  // Points; -1 when the font was never sized.
  int GetSize() const;
  void SetSize(int points);
  // Pixels of the character height; -1 when the font was never sized.
  int GetHeight() const;
  void SetHeight(int pixels);

  const FontStyles& GetStyle() const { return style_; }
  void SetStyle(const FontStyles& style) { style_ = style; }
  void SetBold(bool bold) { style_.bold = bold; }

  TColor GetColor() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

  // The Qt font: the fields that were set are applied on top of the given
  // font (a widget's inherited font, so an unset name keeps the inherited one).
  QFont ToQFont(const QFont& base = QFont()) const;
  // Name, size and style read from a Qt font; the colour is given.
  static Font FromQFont(const QFont& font, TColor color);

  friend bool operator==(const Font&, const Font&) = default;

 private:
  QString name_;
  int points_ = -1;
  int pixels_ = -1;
  FontStyles style_;
  TColor color_ = clWindowText;
};

// A bold font of the given pixel height and colour, the most common look of
// the designs ("navy bold 13-pixel").
Font BoldFont(int pixels, TColor color = clWindowText);

}  // namespace vcl
