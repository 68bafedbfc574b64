#pragma once

#include <QColor>
#include <cstdint>

namespace vcl {

// A colour as the screens and the settings INI know it: 0x00BBGGRR for a
// plain colour, or 0x80000000 | index for a colour of the desktop scheme.
// It stays a number everywhere (it is written to the INI as an integer) and
// becomes a QColor only where a widget or a painter needs one.
using TColor = std::int32_t;

constexpr TColor RGBToColor(int red, int green, int blue) {
  return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// Desktop scheme colours (the index is the Windows COLOR_* number, so the
// values stored by older INI files keep their meaning).
constexpr TColor kSystemColorFlag = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = kSystemColorFlag | 0;
constexpr TColor clBackground = kSystemColorFlag | 1;
constexpr TColor clActiveCaption = kSystemColorFlag | 2;
constexpr TColor clInactiveCaption = kSystemColorFlag | 3;
constexpr TColor clMenu = kSystemColorFlag | 4;
constexpr TColor clWindow = kSystemColorFlag | 5;
constexpr TColor clWindowFrame = kSystemColorFlag | 6;
constexpr TColor clMenuText = kSystemColorFlag | 7;
constexpr TColor clWindowText = kSystemColorFlag | 8;
constexpr TColor clCaptionText = kSystemColorFlag | 9;
constexpr TColor clHighlight = kSystemColorFlag | 13;
constexpr TColor clHighlightText = kSystemColorFlag | 14;
constexpr TColor clBtnFace = kSystemColorFlag | 15;
constexpr TColor clBtnShadow = kSystemColorFlag | 16;
constexpr TColor clGrayText = kSystemColorFlag | 17;
constexpr TColor clBtnText = kSystemColorFlag | 18;
constexpr TColor clBtnHighlight = kSystemColorFlag | 20;
constexpr TColor clInfoText = kSystemColorFlag | 23;
constexpr TColor clInfoBk = kSystemColorFlag | 24;

constexpr bool IsSystemColor(TColor color) {
  return (color & kSystemColorFlag) != 0;
}

// The colour as red, green and blue: scheme colours are looked up in the
// application's palette.
QColor ToQColor(TColor color);
// 0x00BBGGRR of an opaque QColor (alpha is dropped).
TColor FromQColor(const QColor& color);
// A scheme colour resolved to its 0x00BBGGRR value; plain colours unchanged.
TColor ColorToRGB(TColor color);

}  // namespace vcl
