/*
 * Maps each cursor of the layer to a Qt cursor shape by a plain switch.
 */
#include "ui/vcl/CursorShape.h"

namespace vcl {

Qt::CursorShape ToQtCursorShape(Cursor cursor) {
  switch (cursor) {
    case Cursor::HandPoint:
      return Qt::PointingHandCursor;
    case Cursor::HourGlass:
      return Qt::WaitCursor;
    case Cursor::IBeam:
      return Qt::IBeamCursor;
    case Cursor::Cross:
      return Qt::CrossCursor;
    case Cursor::SizeWE:
      return Qt::SizeHorCursor;
    case Cursor::SizeNS:
      return Qt::SizeVerCursor;
    case Cursor::No:
      return Qt::ForbiddenCursor;
    // Listed instead of a default label, so compilers that warn about unhandled enumerators can
    // report a new Cursor.
    case Cursor::Default:
    case Cursor::Arrow:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace vcl
