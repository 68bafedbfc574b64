#pragma once

#include <vector>

#include "core/params/VirtualVexo2DParam.h"

// Map-update points that the map-point tests put in the place of the
// model's own, to report positions the generation-2 kind cannot (fractions,
// and positions outside the map).
namespace kontroler2_test {

// A map-update parameter: five points the controller reports.
class MapPointsParam final : public TVirtualVexo2DParam {
 public:
  MapPointsParam() : TVirtualVexo2DParam(nullptr) {
    x_values_.assign(5, 0.0);
    y_values_.assign(5, 0.0);
  }
  // Five new points, as a decode of a live frame would leave them.
  void Report(const std::vector<double>& xs, const std::vector<double>& ys) {
    for (unsigned i = 0; i < 5; ++i) {
      x_values_[i] = xs.at(i);
      y_values_[i] = ys.at(i);
    }
    changed_ = true;
  }
  void Quiet() { changed_ = false; }
};

}  // namespace kontroler2_test
