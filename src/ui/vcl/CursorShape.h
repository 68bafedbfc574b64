/*
 * Declares the conversion from the layer's cursors to Qt's shapes.
 */
#pragma once

#include <Qt>

#include "ui/vcl/Screen.h"

namespace vcl {

Qt::CursorShape ToQtCursorShape(Cursor cursor);

}  // namespace vcl
