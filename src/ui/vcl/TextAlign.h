#pragma once

#include <Qt>

namespace vcl {

// Where a control places its text across its width.
enum class TextAlign { Left, Right, Center };

// The Qt flag for the horizontal placement; callers add the vertical one.
inline Qt::Alignment ToQtAlignment(TextAlign alignment) {
  switch (alignment) {
    case TextAlign::Right:
      return Qt::AlignRight;
    case TextAlign::Center:
      return Qt::AlignHCenter;
    case TextAlign::Left:
      break;
  }
  return Qt::AlignLeft;
}

}  // namespace vcl
