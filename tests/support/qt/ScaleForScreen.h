/*
 * Scales an already built window in place. The bounds and font pixel sizes are all recorded before
 * anything changes, because resizing the window or setting its font can alter its children, and
 * values read afterwards might be scaled twice.
 */
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QWidget>
#include <vector>

#include "ui/vcl/Control.h"
#include "ui/vcl/Screen.h"

namespace testing_support {

// The control tree of a window laid out for `ppi` pixels per inch, as the
// program scales its designs: every control's bounds and every font.
inline void ScaleForScreen(QWidget* window, int ppi) {
  if (ppi == 96) return;
  const auto scale = [ppi](int value) { return vcl::ScaleForPixelsPerInch(value, ppi); };
  struct Designed {
    vcl::Control* control;
    QRect bounds;
    int font_pixels;
  };
  std::vector<Designed> designed;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (auto* control = dynamic_cast<vcl::Control*>(child)) {
      designed.push_back({control, control->GetBoundsRect(), QFontInfo(child->font()).pixelSize()});
    }
  }
  const int fontPixels = QFontInfo(window->font()).pixelSize();
  if (auto* control = dynamic_cast<vcl::Control*>(window)) {
    const int width = control->GetClientWidth();
    const int height = control->GetClientHeight();
    // Qt clamps a resize to the widget's size limits, so they are lifted first; otherwise a
    // fixed-size window would keep its old size.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    control->SetClientWidth(scale(width));
    control->SetClientHeight(scale(height));
  }
  for (const Designed& d : designed) {
    d.control->SetBounds(scale(d.bounds.left()), scale(d.bounds.top()), scale(d.bounds.width()),
                         scale(d.bounds.height()));
  }
  QFont font = window->font();
  font.setPixelSize(scale(fontPixels));
  window->setFont(font);
  for (const Designed& d : designed) {
    QWidget* widget = d.control->GetWidget();
    // A mask of 0 means the widget sets no font attribute itself and already follows the window's
    // scaled font. Giving it a font here would cut it off from later changes of its parent's.
    if (widget->font().resolveMask() == 0) continue;
    QFont own = widget->font();
    own.setPixelSize(scale(d.font_pixels));
    widget->setFont(own);
  }
}

}  // namespace testing_support
