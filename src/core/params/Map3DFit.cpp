// The derived layers of a 3-D map: straight-line values across short gaps of
// a row, and a surface of least-squares lines through the collected cells.
#include <algorithm>
#include <cmath>
#include <span>

#include "core/params/Par3DMap.h"
#include "platform/lsq/LeastSquares.h"

namespace {

// Room for the points of a row or column of the maps in use (19 columns, 12
// rows), so collecting them does not reallocate.
constexpr std::size_t kWorkingRoom = 40;
// Room for a polynomial of degree 9; a straight line uses the first two.
constexpr std::size_t kParameterRoom = 10;
// Start of the coefficients above the constant term.
constexpr double kStartSlope = 0.01;
// A gap is one or two unfilled cells: its filled ends are at most three
// columns apart.
constexpr int kWidestGapSpan = 3;

}  // namespace

double TVXPar_template3DMap::EvaluatePolynomial(double x, std::span<const double> parameters) {
  if (parameters.empty()) return 0.0;
  double y = parameters[0];
  for (std::size_t k = 1; k <= static_cast<std::size_t>(kFitDegree) && k < parameters.size(); ++k) {
    y += std::pow(x, static_cast<double>(k)) * parameters[k];
  }
  return y;
}

void TVXPar_template3DMap::FitLine(const std::vector<double>& pointX, const std::vector<double>& pointY,
                                   std::vector<double>& results, const std::vector<double>& positions) {
  const std::size_t points = std::min(pointX.size(), pointY.size());
  if (points == 0) return;
  std::vector<double> parameters(kParameterRoom, kStartSlope);
  if (points == 1) {
    // The horizontal line through the one point.
    std::fill(parameters.begin(), parameters.end(), 0.0);
    parameters[0] = pointY[0];
  } else {
    double sum = 0.0;
    for (std::size_t i = 0; i < points; ++i) sum += pointY[i];
    parameters[0] = sum / static_cast<double>(points);
    // The minimiser's outcome is not examined: whatever it reports, the
    // parameters as it leaves them are used (the start line when it could
    // not run at all), and the map clamps the results to its range.
    const std::size_t fitted = kFitDegree + 1;
    const platform::LeastSquaresModel line = [](double x, std::span<const double> p) {
      return EvaluatePolynomial(x, p);
    };
    platform::FitLeastSquares(std::span<double>(parameters.data(), fitted),
                              std::span<const double>(pointX.data(), points),
                              std::span<const double>(pointY.data(), points), line);
  }
  results.resize(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) results[i] = EvaluatePolynomial(positions[i], parameters);
}

double TVXPar_template3DMap::ClampFitted(double value) const {
  if (value > max_) value = max_;
  if (!(value >= min_)) value = min_;  // a NaN, too
  return value;
}

void TVXPar_template3DMap::FitMap() {
  if (GetLiveChunkStart() == 0 || !fitting_enabled_) fit_done_ = false;
  if (fit_done_ || !fitting_enabled_ || passes_b_ < 2) return;

  BuildGapLayer();
  std::fill(fitted_values_.begin(), fitted_values_.end(), 0.0);
  std::fill(row_fitted_.begin(), row_fitted_.end(), false);

  std::vector<double> pointX, pointY, positions, results;
  pointX.reserve(kWorkingRoom);
  pointY.reserve(kWorkingRoom);
  positions.reserve(kWorkingRoom);
  results.reserve(kWorkingRoom);
  FitRows(pointX, pointY, positions, results);
  FitColumns(pointX, pointY, positions, results);
  fit_done_ = true;
}

void TVXPar_template3DMap::BuildGapLayer() {
  const int cells = GetCellCount();
  for (int n = 0; n < cells; ++n) {
    gap_values_[n] = 0.0;
    gap_left_[n] = -1;
    gap_right_[n] = -1;
    if (filled_[n]) continue;
    const int c = n % columns_;
    if (c - 1 >= 0) {
      if (filled_[n - 1]) {
        gap_left_[n] = n - 1;
      } else if (c - 2 >= 0 && filled_[n - 2]) {
        gap_left_[n] = n - 2;
      }
    }
    if (c + 1 < columns_) {
      if (filled_[n + 1]) {
        gap_right_[n] = n + 1;
      } else if (c + 2 < columns_ && filled_[n + 2]) {
        gap_right_[n] = n + 2;
      }
    }
    if (gap_right_[n] - gap_left_[n] > kWidestGapSpan) {
      gap_left_[n] = -1;
      gap_right_[n] = -1;
    }
    if (HasGapValue(static_cast<unsigned>(n))) {
      const int left = gap_left_[n];
      const int right = gap_right_[n];
      const double slope = (cell_values_[left] - cell_values_[right]) / (left - right);
      gap_values_[n] = cell_values_[left] + (n - left) * slope;
    }
  }
}

void TVXPar_template3DMap::FitRows(std::vector<double>& pointX, std::vector<double>& pointY,
                                   std::vector<double>& positions, std::vector<double>& results) {
  positions.assign(x_values_.begin(), x_values_.begin() + columns_);
  results.assign(static_cast<std::size_t>(columns_), 0.0);
  for (int r = 0; r < rows_; ++r) {
    pointX.clear();
    pointY.clear();
    for (int c = 0; c < columns_; ++c) {
      const int n = c + r * columns_;
      if (!filled_[n]) continue;
      pointX.push_back(x_values_[n]);
      pointY.push_back(cell_values_[n]);
    }
    if (static_cast<int>(pointX.size()) < kMinRowPoints) continue;
    FitLine(pointX, pointY, results, positions);
    for (int c = 0; c < columns_; ++c) {
      const int n = c + r * columns_;
      fitted_values_[n] = ClampFitted(results[c]);
      row_fitted_[n] = true;
    }
  }
}

void TVXPar_template3DMap::FitColumns(std::vector<double>& pointX, std::vector<double>& pointY,
                                      std::vector<double>& positions, std::vector<double>& results) {
  positions.resize(static_cast<std::size_t>(rows_));
  for (int r = 0; r < rows_; ++r) positions[r] = y_values_[r * columns_];
  results.assign(static_cast<std::size_t>(rows_), 0.0);
  for (int c = 0; c < columns_; ++c) {
    pointX.clear();
    pointY.clear();
    for (int r = 0; r < rows_; ++r) {
      const int n = c + r * columns_;
      if (filled_[n]) {
        pointX.push_back(y_values_[n]);
        pointY.push_back(cell_values_[n]);
      } else if (row_fitted_[n]) {
        pointX.push_back(y_values_[n]);
        pointY.push_back(fitted_values_[n]);
      }
    }
    if (pointX.empty()) continue;
    FitLine(pointX, pointY, results, positions);
    for (int r = 0; r < rows_; ++r) {
      const int n = c + r * columns_;
      if (!row_fitted_[n]) fitted_values_[n] = ClampFitted(results[r]);
    }
  }
}
