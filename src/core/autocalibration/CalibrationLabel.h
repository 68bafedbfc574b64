#pragma once

#include <cstdint>
#include <string>

namespace vexo {

// One of the two text lines of the calibration page as the steps see it:
// a caption and a background colour (a VCL colour value, 0x00BBGGRR).
class ICalibrationLabel {
 public:
  virtual ~ICalibrationLabel() = default;
  virtual void SetCaption(const std::string& text) = 0;
  virtual std::string GetCaption() const = 0;
  virtual void SetColor(std::uint32_t color) = 0;
  virtual std::uint32_t GetColor() const = 0;
};

// The colours the steps use.
namespace calibration_colors {
inline constexpr std::uint32_t kRed = 255;           // clRed
inline constexpr std::uint32_t kLime = 65280;        // clLime
inline constexpr std::uint32_t kYellow = 65535;      // clYellow
inline constexpr std::uint32_t kBtnFace = 0xF0F0F0;  // the page's own colour when nothing else is known
}  // namespace calibration_colors

}  // namespace vexo
