/*
 * Converts between numeric colours and QColor. A scheme colour goes from its index to a palette
 * role and then through the application's palette, so the result follows the palette in force at
 * the call.
 */
#include "ui/vcl/Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace vcl {

namespace {

// For an index without a role, found becomes false and the returned role is a mere filler;
// ToQColor then answers black.
QPalette::ColorRole RoleOfSystemColor(int index, bool* found) {
  *found = true;
  switch (index) {
    case 0:   // scroll bar
    case 4:   // menu
    case 15:  // button face
      return QPalette::Button;
    case 1:  // desktop
    case 2:  // active caption
      return QPalette::Highlight;
    case 3:
      return QPalette::Mid;
    case 5:
      return QPalette::Base;
    case 6:
      return QPalette::Shadow;
    case 7:
    case 8:
      return QPalette::WindowText;
    case 9:
    case 14:
      return QPalette::HighlightedText;
    case 13:
      return QPalette::Highlight;
    case 16:
      return QPalette::Dark;
    case 18:
      return QPalette::ButtonText;
    case 20:
      return QPalette::Light;
    case 23:
      return QPalette::ToolTipText;
    case 24:
      return QPalette::ToolTipBase;
    default:
      *found = false;
      return QPalette::Window;
  }
}

}  // namespace

QColor ToQColor(TColor color) {
  if (IsSystemColor(color)) {
    const int index = color & 0xFF;
    // Needs the Disabled colour group, which the role table cannot express.
    if (index == 17) return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    bool found = false;
    const QPalette::ColorRole role = RoleOfSystemColor(index, &found);
    return found ? QGuiApplication::palette().color(QPalette::Active, role) : QColor(Qt::black);
  }
  // Red is the lowest byte: 0x000080 gives red 128, green 0, blue 0.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return RGBToColor(rgb.red(), rgb.green(), rgb.blue());
}

TColor ColorToRGB(TColor color) {
  return IsSystemColor(color) ? FromQColor(ToQColor(color)) : color;
}

}  // namespace vcl
