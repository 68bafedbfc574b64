#pragma once

#include "ui/vcl/Screen.h"

namespace vexo::params {

// The screens are designed at 96 pixels per inch; every design size goes
// through this to match the screen they are built for.
class DesignScale {
 public:
  explicit DesignScale(int pixels_per_inch = vcl::Screen::PixelsPerInch()) : ppi_(pixels_per_inch) {}
  int operator()(int design) const { return vcl::ScaleForPixelsPerInch(design, ppi_); }
  int PixelsPerInch() const { return ppi_; }

 private:
  int ppi_;
};

}  // namespace vexo::params
