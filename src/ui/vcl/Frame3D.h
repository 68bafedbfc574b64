#pragma once

#include <QRect>

#include "ui/vcl/Color.h"

class QPainter;

namespace vcl {

// A raised or sunken edge of the given width along the inside of rect
// (top-left in one colour, bottom-right in the other); rect shrinks by it.
void Frame3D(QPainter& painter, QRect& rect, TColor top_left, TColor bottom_right, int width);

}  // namespace vcl
