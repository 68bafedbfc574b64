/*
 * Draws a bevel as nested one-pixel rings, from the outside inwards.
 */
#include "ui/vcl/Frame3D.h"

#include <QPainter>

namespace vcl {

void Frame3D(QPainter& painter, QRect& rect, TColor top_left, TColor bottom_right, int width) {
  const QColor light = ToQColor(top_left);
  const QColor dark = ToQColor(bottom_right);
  // Ends early when rect is used up: a 4 by 4 rect takes two rings even for a width of 5.
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), light);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), light);
    // Drawn after the light edges, so the top-right and bottom-left corners are dark.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), dark);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), dark);
    rect.adjust(1, 1, -1, -1);
  }
}

}  // namespace vcl
