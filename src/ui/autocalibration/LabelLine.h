#pragma once

#include "core/autocalibration/CalibrationLabel.h"

namespace vcl {
class Label;
}

namespace vexo::autocalibration {

// A label of the autocalibration page as the calibration steps see it. The
// steps keep the line for as long as their program lives, so a new binding
// of the page points the line at its label instead of replacing it.
class LabelLine final : public ICalibrationLabel {
 public:
  explicit LabelLine(vcl::Label* label = nullptr) : label_(label) {}
  void SetLabel(vcl::Label* label) { label_ = label; }
  void SetCaption(const std::string& text) override;
  std::string GetCaption() const override;
  void SetColor(std::uint32_t color) override;
  std::uint32_t GetColor() const override;

 private:
  vcl::Label* label_;
};

}  // namespace vexo::autocalibration
