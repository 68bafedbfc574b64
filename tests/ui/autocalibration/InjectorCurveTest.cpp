// A whole autocalibration of a generation-8 controller whose gas injectors
// have a built-in characteristic: the multiplier curve the run leaves is the
// injector's curve scaled to pass through the measured multiplier at the
// measured petrol injection time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo8Controller.h"
#include "support/EmulatedFirmware.h"
#include "ui/autocalibration/CalibrationRig.h"

namespace autocal_test {
namespace {

// Where the emulated controller keeps the injector type (parameter 112).
constexpr std::size_t kInjectorTypeByte = 339 + 24;

struct Handle {
  int sample;  // tenths of a millisecond
  double y;
};

// The line between handles, sample by sample: straight between each pair.
double LineAt(const std::vector<Handle>& handles, int sample) {
  for (std::size_t k = 1; k < handles.size(); ++k) {
    const Handle& a = handles[k - 1];
    const Handle& b = handles[k];
    if (sample <= b.sample) return a.y + (b.y - a.y) * (sample - a.sample) / (b.sample - a.sample);
  }
  return handles.back().y;
}

// Injector type 19 ("QZ-K27"): six points, 1.35 flat up to 5.5 ms, then
// 1.30 at 8.2, 1.23 at 10.8, 1.10 at 15.2 and 1.04 at 25.5 ms.
TEST(InjectorCurve, Generation8TypeWithACurveScalesItThroughTheMeasuredMultiplier) {
  CalibrationRig<TVexo_v8, emulator::Vexo8Controller> rig(testing_support::kGeneration8Firmware, {}, kModelNdr4);
  rig.controller.SetImageByte(kInjectorTypeByte, 19);
  rig.Connect();
  ASSERT_DOUBLE_EQ(rig.Scalar(112).GetFirstValue(), 19.0);

  rig.ClickStart();
  rig.RunToEnd();
  ASSERT_FALSE(rig.gui().IsRunning());
  // The run measured T = 3.0 ms and M = 1.20 (bytes 30 and 120).
  EXPECT_EQ(rig.Received(0x02), std::vector<std::string>{"69 1E 78 19 3F 23"});
  ASSERT_DOUBLE_EQ(rig.Scalar(180).GetFirstValue(), kEngineTimeMs);
  ASSERT_DOUBLE_EQ(rig.Scalar(181).GetFirstValue(), kEngineMultiplier);

  // By hand. The curve's points go on the line first, each value quantised
  // to the line's step: the line at T (3.0 ms, flat up to 5.5 ms) is then
  // v = Q(1.35), and every value is multiplied by M / v and quantised again.
  const double v = MultiplierLine::Quantised(1.35);
  const double ratio = kEngineMultiplier / v;
  const auto scaled = [ratio](double y) { return MultiplierLine::Quantised(y * ratio); };
  // Q(1.35) = 134.5 steps = 1.350295; ratio = 0.888695; at 0 to 5.5 ms
  // 1.35 x ratio = 1.199738, quantised to 119.5 steps = 1.199705.
  EXPECT_NEAR(v, 134.5 * 2.55 / 254.0, 1e-12);
  EXPECT_NEAR(scaled(1.35), 119.5 * 2.55 / 254.0, 1e-12);
  const std::vector<Handle> handles = {{0, scaled(1.35)},   {55, scaled(1.35)},  {82, scaled(1.30)},
                                       {108, scaled(1.23)}, {152, scaled(1.10)}, {255, scaled(1.04)}};
  const MultiplierLine& line = rig.line;
  for (int i = 0; i < MultiplierLine::kSamples; ++i) {
    EXPECT_NEAR(line.line.GetValue(static_cast<unsigned>(i)), LineAt(handles, i), 1e-9) << i;
  }

  // The end points carry the curve's ends, points 2 to 5 its inner points
  // left to right, point 6 sits at T on the line, the rest stay parked.
  struct Expected {
    double x;
    double y;
  };
  const Expected points[] = {{0.0, scaled(1.35)},  {25.5, scaled(1.04)}, {5.5, scaled(1.35)}, {8.2, scaled(1.30)},
                             {10.8, scaled(1.23)}, {15.2, scaled(1.10)}, {3.0, scaled(1.35)}};
  for (std::size_t i = 0; i < std::size(points); ++i) {
    EXPECT_TRUE(line.points[i].IsActive()) << i;
    EXPECT_NEAR(line.points[i].GetX(), points[i].x, 1e-9) << i;
    EXPECT_NEAR(line.points[i].GetY(), points[i].y, 1e-9) << i;
  }
  for (std::size_t i = std::size(points); i < line.points.size(); ++i) {
    EXPECT_FALSE(line.points[i].IsActive()) << i;
    EXPECT_DOUBLE_EQ(line.points[i].GetX(), -10.0) << i;
  }
  // The curve passes through the measured multiplier at T.
  EXPECT_NEAR(line.line.GetValue(30), kEngineMultiplier, 2.55 / 254.0);
}

// Injector type 12 has no built-in curve: the generic curve, flat at M up to
// T and straight down to M x 74.5 / 97 at 25.5 ms.
TEST(InjectorCurve, Generation8TypeWithoutACurveGetsTheGenericCurve) {
  CalibrationRig<TVexo_v8, emulator::Vexo8Controller> rig(testing_support::kGeneration8Firmware, {}, kModelNdr4);
  rig.controller.SetImageByte(kInjectorTypeByte, 12);
  rig.Connect();
  ASSERT_DOUBLE_EQ(rig.Scalar(112).GetFirstValue(), 12.0);
  rig.ClickStart();
  rig.RunToEnd();
  ASSERT_FALSE(rig.gui().IsRunning());
  const double flat = MultiplierLine::Quantised(kEngineMultiplier);
  const double end = MultiplierLine::Quantised(kEngineMultiplier * 74.5 / (100.0 - kEngineTimeMs));
  const std::vector<Handle> handles = {{0, flat}, {30, flat}, {255, end}};
  for (int i = 0; i < MultiplierLine::kSamples; ++i) {
    EXPECT_NEAR(rig.line.line.GetValue(static_cast<unsigned>(i)), LineAt(handles, i), 1e-9) << i;
  }
  const double xs[] = {0.0, 25.5, 3.0, 4.0, 6.0, 8.0, 10.0};
  for (std::size_t i = 0; i < std::size(xs); ++i) EXPECT_NEAR(rig.line.points[i].GetX(), xs[i], 1e-9) << i;
  EXPECT_FALSE(rig.line.points[7].IsActive());
}

}  // namespace
}  // namespace autocal_test
