/*
 * Equips a container widget with a dock layout when it is constructed.
 */
#include "ui/vcl/Frame.h"

#include "ui/vcl/DockLayout.h"

namespace vcl {

Frame::Frame(QWidget* parent) : ControlOf<QWidget>(parent) {
  DockLayout::Ensure(this);
}

}  // namespace vcl
