#pragma once

#include <QRect>

namespace vcl {

enum class Cursor { Default, Arrow, HandPoint, HourGlass, IBeam, Cross, SizeWE, SizeNS, No };

// What the program needs of the screen: its pixels per inch (designs are
// drawn at 96) and the application-wide cursor (the hourglass while a long
// operation runs).
class Screen {
 public:
  static int PixelsPerInch();
  // The primary screen's available area, for centring forms.
  static QRect WorkArea();
  // The available area of the screen that holds the middle of `frame`, the
  // primary screen's when none does.
  static QRect WorkAreaAt(const QRect& frame);

  // Any cursor but Default overrides every window's cursor until Default is
  // set again; setting the same cursor twice stacks nothing.
  static void SetCursor(Cursor cursor);
  static Cursor GetCursor();
};

// A design size scaled to the screen: trunc(value * pixelsPerInch / 96).
int ScaleForPixelsPerInch(int value, int pixels_per_inch);

// The hourglass for the lifetime of the object, back to the default cursor
// afterwards even when the work in between throws.
class HourGlassCursor {
 public:
  HourGlassCursor() { Screen::SetCursor(Cursor::HourGlass); }
  ~HourGlassCursor() { Screen::SetCursor(Cursor::Default); }
  HourGlassCursor(const HourGlassCursor&) = delete;
  HourGlassCursor& operator=(const HourGlassCursor&) = delete;
};

}  // namespace vcl
