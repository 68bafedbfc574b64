/*
 * Lets the calibration steps read and write a label's text and colour as plain strings and
 * numbers; while no label is set, writes do nothing.
 */
#include "ui/autocalibration/LabelLine.h"

#include "ui/foundation/EngineText.h"
#include "ui/vcl/Label.h"

namespace vexo::autocalibration {

void LabelLine::SetCaption(const std::string& text) {
  if (label_) label_->SetCaption(ToQString(text));
}

std::string LabelLine::GetCaption() const {
  return label_ ? label_->GetCaption().toStdString() : std::string();
}

void LabelLine::SetColor(std::uint32_t color) {
  if (label_) label_->SetColor(static_cast<vcl::TColor>(color));
}

// Without a label the colour reads as 0.
std::uint32_t LabelLine::GetColor() const {
  return label_ ? static_cast<std::uint32_t>(label_->GetColor()) : 0;
}

}  // namespace vexo::autocalibration
