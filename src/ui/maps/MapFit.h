#pragma once

#include <span>
#include <vector>

namespace maps {

// The highest degree of the fitted polynomial: ten start values.
inline constexpr int kMaxMapFitDegree = 9;

// p0 + p1·x + … + p_degree·x^degree; the powers through pow, the terms
// added from the first power up onto p0.
double WartoscWielomianu(double x, std::span<const double> parameters, int degree);

// The fit of one map with a polynomial of `degree` (0 … 9; the map chart
// fits cubics): least squares from the start values 0.01, 18, −1, 0.013
// (and 0.0001, 0.01 … for higher degrees), as the minimiser leaves them;
// too few points leave the start values; an arithmetic fault gives the
// straight line through the first and the last point. Then the curve is
// sampled every `step` from 0 to 25.5 (exclusive, 254 samples at 0.1).
// Nothing is sampled for no points.
void FitAndSample(const std::vector<double>& x, const std::vector<double>& y, double step, int degree,
                  std::vector<double>& sampleX, std::vector<double>& sampleY);

}  // namespace maps
