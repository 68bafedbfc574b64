#pragma once

#include <span>
#include <vector>

namespace maps {

// The degree of the polynomial the collected maps are fitted with, one for
// the whole program (the map chart sets 3).
void SetMapFitDegree(int degree);
int GetMapFitDegree();

// p0 + p1·x + … + p_degree·x^degree with the program's degree; the powers
// through pow, the terms added from the first power up onto p0.
double WartoscWielomianu(double x, std::span<const double> parameters);

// The fit of one map: least squares from the start values 0.01, 18, −1,
// 0.013 (and 0.0001, 0.01 … for higher degrees), as the minimiser leaves
// them; too few points leave the start values; an arithmetic fault gives the
// straight line through the first and the last point. Then the curve is
// sampled every `step` from 0 to 25.5 (exclusive, 254 samples at 0.1).
// Nothing is sampled for no points.
void FitAndSample(const std::vector<double>& x, const std::vector<double>& y, double step, std::vector<double>& sampleX,
                  std::vector<double>& sampleY);

}  // namespace maps
