/*
 * Fits a polynomial to the points of a map and samples the curve at even steps for drawing.
 * FitAndSample passes WartoscWielomianu to the least-squares solver as the model and evaluates the
 * samples with the same function, so curve and fit cannot differ in form.
 */
#include "ui/maps/MapFit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/lsq/LeastSquares.h"

namespace maps {

namespace {

constexpr std::array<double, kMaxMapFitDegree + 1> kStartValues = {0.01, 18.0, -1.0, 0.013, 0.0001,
                                                                   0.01, 0.01, 0.01, 0.01,  0.01};
constexpr double kSampleRangeMs = 25.5;

}  // namespace

double WartoscWielomianu(double x, std::span<const double> parameters, int degree) {
  double value = parameters[0];
  for (int i = 1; i <= degree && static_cast<std::size_t>(i) < parameters.size(); ++i) {
    value += parameters[static_cast<std::size_t>(i)] * std::pow(x, static_cast<double>(i));
  }
  return value;
}

void FitAndSample(const std::vector<double>& x, const std::vector<double>& y, double step, int degree,
                  std::vector<double>& sampleX, std::vector<double>& sampleY) {
  // The negated test also refuses a NaN step. On this return the sample arrays keep their former
  // contents.
  if (x.empty() || !(step > 0.0)) return;
  degree = std::clamp(degree, 0, kMaxMapFitDegree);
  std::array<double, kMaxMapFitDegree + 1> parameters = kStartValues;
  const std::size_t count = static_cast<std::size_t>(degree) + 1;
  const std::span<double> fitted(parameters.data(), count);
  bool failed = false;
  try {
    const platform::LeastSquaresOutcome outcome = platform::FitLeastSquares(
        fitted, x, y, [degree](double at, std::span<const double> p) { return WartoscWielomianu(at, p, degree); });
    failed = outcome.status == platform::LeastSquaresStatus::kNonFiniteValue;
    // The parameters are checked as well as the status, because one infinite or NaN value would
    // spoil every sample.
    for (double p : fitted) failed = failed || !std::isfinite(p);
  } catch (...) {
    failed = true;
  }
  if (failed) {
    // The straight line through the first and the last point as stored;
    // with both at one X it is level at the first point's Y.
    parameters.fill(0.0);
    const std::size_t last = x.size() - 1;
    const double dx = x[last] - x[0];
    // With the first point at (2, 3) and the last at (6, 11) the slope is 2 and the offset 3 - 2 *
    // 2 = -1.
    parameters[1] = (last > 0 && dx != 0.0) ? (y[last] - y[0]) / dx : 0.0;
    parameters[0] = y[0] - x[0] * parameters[1];
  }
  // 25.5 / 0.1 falls just below 255 in extended precision: 254 samples.
  const auto samples = static_cast<std::size_t>(static_cast<long double>(kSampleRangeMs) / step);
  sampleX.resize(samples);
  sampleY.resize(samples);
  double at = 0.0;
  for (std::size_t j = 0; j < samples; ++j) {
    sampleX[j] = at;
    sampleY[j] = WartoscWielomianu(at, std::span<const double>(parameters.data(), count), degree);
    at += step;
  }
}

}  // namespace maps
