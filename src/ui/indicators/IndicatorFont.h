#pragma once

#include "ui/vcl/Control.h"
#include "ui/vcl/Font.h"

namespace vexo::indicators {

// The font of the indicator columns: the control's own in the design's face,
// `pixels` high.
inline vcl::Font IndicatorFont(vcl::Control* control, int pixels, bool bold) {
  vcl::Font font = control->GetFont();
  font.SetName("Microsoft Sans Serif");
  font.SetHeight(pixels);
  font.SetBold(bold);
  return font;
}

}  // namespace vexo::indicators
