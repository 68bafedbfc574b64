/*
 * Checks the iterative least-squares fitter against an independent answer: polynomials fitted from
 * a start vector must agree with the closed-form solution for the same points. FitLeastSquares
 * works on the parameter vector in place and returns a status with a count of evaluations. One
 * parameterised test compares the well-posed cases; the others cover refused input, an
 * undetermined slope, non-finite values, a throwing model and the meaning of the count. When a fit
 * is refused or broken off, the parameter vector is expected to hold its start values.
 */
#include "platform/lsq/LeastSquares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using platform::FitLeastSquares;
using platform::LeastSquaresStatus;

// Coefficients run from the constant term upwards, so p must hold at least one. For p = {1, 2, 3}
// and x = 2 the sum is 1 + 4 + 12 = 17.
double Polynomial(double x, std::span<const double> p) {
  double y = p[0];
  for (std::size_t k = 1; k < p.size(); ++k) y += p[k] * std::pow(x, static_cast<double>(k));
  return y;
}

// The least-squares polynomial of the given degree in closed form: the normal
// equations (AᵀA) c = Aᵀy solved by Gaussian elimination with partial pivoting.
std::vector<double> NormalEquations(const std::vector<double>& x, const std::vector<double>& y, int degree) {
  const int n = degree + 1;
  // Each row carries its right-hand side in the extra column n, so row swaps and eliminations keep
  // both sides in step. TwoPoints gives the rows {2, 12, 100} and {12, 104, 760}.
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  for (std::size_t i = 0; i < x.size(); ++i) {
    for (int r = 0; r < n; ++r) {
      // std::pow(0, 0) is 1, so a point at x = 0 still counts in the constant term.
      for (int c = 0; c < n; ++c) a[r][c] += std::pow(x[i], r + c);
      a[r][n] += std::pow(x[i], r) * y[i];
    }
  }
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r) {
      if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
    }
    std::swap(a[col], a[pivot]);
    for (int r = col + 1; r < n; ++r) {
      // The pivot is nonzero as long as x holds at least degree + 1 distinct values, which a new
      // case must respect. In TwoPoints the row starting with 12 is swapped up and f is 2 / 12.
      const double f = a[r][col] / a[col][col];
      for (int c = col; c <= n; ++c) a[r][c] -= f * a[col][c];
    }
  }
  std::vector<double> coef(n);
  // Back substitution goes from the last row up, because each row needs the coefficients to its
  // right. TwoPoints yields slope 5, then (760 - 104 * 5) / 12 = 20.
  for (int r = n - 1; r >= 0; --r) {
    double s = a[r][n];
    for (int c = r + 1; c < n; ++c) s -= a[r][c] * coef[c];
    coef[r] = s / a[r][r];
  }
  return coef;
}

// The start vector needs degree + 1 entries, as its size is compared with the closed-form result.
// The label also becomes part of the test name, so it must be unique and free of spaces.
struct FitCase {
  const char* label;
  int degree;
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> start;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.label;
}

// Scattered data: no polynomial of the degree passes through all points, so
// the fit must find the true least-squares optimum, not just an interpolant.
FitCase Line() {
  return {
      "Line", 1, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}, {1.1, 2.9, 5.2, 6.8, 9.3, 10.9, 13.2, 14.8}, {5.0, 0.01}};
}
FitCase LineThroughTwoPoints() {
  return {"TwoPoints", 1, {2.0, 10.0}, {30.0, 70.0}, {50.0, 0.01}};
}
FitCase MapCurve() {
  // Injection time (ms) against manifold pressure (kPa), as a collected map
  // looks; a cubic is fitted from a flat start as the map chart does.
  std::vector<double> x, y;
  for (int i = 0; i < 40; ++i) {
    const double t = 2.0 + 0.55 * i;
    x.push_back(t);
    // The last term is repeatable scatter between -2 and 2: i = 1 gives 37 % 11 = 4, hence (4 - 5)
    // * 0.4 = -0.4.
    y.push_back(20.0 + 6.5 * t - 0.21 * t * t + 0.003 * t * t * t + ((i * 37) % 11 - 5) * 0.4);
  }
  return {"Cubic", 3, x, y, {10.0, 1.0, 0.0, 0.0}};
}
FitCase CubicFourPoints() {
  // Four points fix a cubic exactly, here 1 - 2x² + 2x³, so the residuals at the optimum are zero.
  return {"CubicExact", 3, {-1.0, 0.0, 1.0, 2.0}, {-3.0, 1.0, 1.0, 9.0}, {0, 0, 0, 0}};
}

class LeastSquaresFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LeastSquaresFit, MatchesTheClosedFormSolution) {
  const FitCase& c = GetParam();
  std::vector<double> p = c.start;
  const auto outcome = FitLeastSquares(p, c.x, c.y, Polynomial);
  EXPECT_TRUE(platform::IsConverged(outcome.status)) << platform::LeastSquaresStatusText(outcome.status);
  EXPECT_GT(outcome.evaluations, 0);
  // The budget scales with the number of parameters plus one, and degree + 1 parameters make that
  // degree + 2.
  EXPECT_LE(outcome.evaluations, platform::kLeastSquaresPatience * (c.degree + 2));

  const std::vector<double> expected = NormalEquations(c.x, c.y, c.degree);
  ASSERT_EQ(p.size(), expected.size());
  for (std::size_t k = 0; k < p.size(); ++k) {
    // The tolerance is relative for large coefficients and absolute near zero: 2.1e-6 for an
    // expected 20, 1e-7 for an expected 0.
    EXPECT_NEAR(p[k], expected[k], 1e-7 * (1.0 + std::abs(expected[k]))) << "coefficient " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Polynomials, LeastSquaresFit,
                         ::testing::Values(Line(), LineThroughTwoPoints(), MapCurve(), CubicFourPoints()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LeastSquaresTest, FewerPointsThanParametersLeavesTheStartAndSaysSo) {
  // Three points for a cubic: the minimiser cannot run.
  const std::vector<double> x{1.0, 2.0, 3.0}, y{4.0, 5.0, 7.0};
  std::vector<double> p{5.0, 0.01, 0.01, 0.01};
  int calls = 0;
  const auto outcome = FitLeastSquares(p, x, y, [&calls](double xi, std::span<const double> q) {
    ++calls;
    return Polynomial(xi, q);
  });
  EXPECT_EQ(outcome.status, LeastSquaresStatus::kImproperInput);
  EXPECT_EQ(outcome.evaluations, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(p, (std::vector<double>{5.0, 0.01, 0.01, 0.01}));
}

TEST(LeastSquaresTest, ImproperInputsRunNothing) {
  std::vector<double> none;
  std::vector<double> p{1.0, 2.0};
  const std::vector<double> x{1.0, 2.0, 3.0}, y2{1.0, 2.0};
  // In turn: no parameters, x and y of different lengths, no points, and no model.
  EXPECT_EQ(FitLeastSquares(none, x, x, Polynomial).status, LeastSquaresStatus::kImproperInput);
  EXPECT_EQ(FitLeastSquares(p, x, y2, Polynomial).status, LeastSquaresStatus::kImproperInput);
  EXPECT_EQ(FitLeastSquares(p, {}, {}, Polynomial).status, LeastSquaresStatus::kImproperInput);
  EXPECT_EQ(FitLeastSquares(p, x, x, nullptr).status, LeastSquaresStatus::kImproperInput);
  EXPECT_EQ(p, (std::vector<double>{1.0, 2.0}));
}

TEST(LeastSquaresTest, AllPointsAtOneXEndsWithoutCrashing) {
  // A degenerate set: the slope is undetermined; whatever the minimiser
  // leaves must still describe the points' mean at that X.
  const std::vector<double> x{3.0, 3.0, 3.0, 3.0}, y{1.0, 2.0, 3.0, 6.0};
  std::vector<double> p{3.0, 0.01};
  const auto outcome = FitLeastSquares(p, x, y, Polynomial);
  EXPECT_NE(outcome.status, LeastSquaresStatus::kImproperInput);
  ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
  // The mean of y is (1 + 2 + 3 + 6) / 4 = 3, while the start gives 3.03, so the fit has to move.
  EXPECT_NEAR(p[0] + 3.0 * p[1], 3.0, 1e-6);
}

TEST(LeastSquaresTest, NonFiniteResidualStopsAndRestoresTheStart) {
  const std::vector<double> x{1.0, 2.0, 3.0, 4.0}, y{1.0, 2.0, 3.0, 4.0};
  std::vector<double> p{0.5, 0.5};
  // The data lie on y = x, so the fit has to raise the slope from 0.5 towards 1 and runs into the
  // infinity beyond 0.6. The start itself is finite.
  const auto blows_up = [](double xi, std::span<const double> q) {
    return q[1] > 0.6 ? std::numeric_limits<double>::infinity() : q[0] + q[1] * xi;
  };
  const auto outcome = FitLeastSquares(p, x, y, blows_up);
  EXPECT_EQ(outcome.status, LeastSquaresStatus::kNonFiniteValue);
  EXPECT_EQ(p, (std::vector<double>{0.5, 0.5}));

  const std::vector<double> y_nan{1.0, std::nan(""), 3.0, 4.0};
  EXPECT_EQ(FitLeastSquares(p, x, y_nan, Polynomial).status, LeastSquaresStatus::kNonFiniteValue);
}

TEST(LeastSquaresTest, ModelExceptionIsRethrownAfterTheMinimiserReturns) {
  const std::vector<double> x{1.0, 2.0, 3.0}, y{2.0, 4.0, 6.0};
  std::vector<double> p{1.0, 1.0};
  int calls = 0;
  const auto throws_later = [&calls](double xi, std::span<const double> q) {
    // With three points to a pass, seven calls cover two whole passes, and the eighth throws in
    // the middle of the third.
    if (++calls > 7) throw std::domain_error("model failed");
    return q[0] + q[1] * xi;
  };
  EXPECT_THROW(FitLeastSquares(p, x, y, throws_later), std::domain_error);
  EXPECT_EQ(p, (std::vector<double>{1.0, 1.0}));
}

TEST(LeastSquaresTest, EvaluationsCountEveryPassOverThePoints) {
  const FitCase c = MapCurve();
  std::vector<double> p = c.start;
  int calls = 0;
  const auto outcome = FitLeastSquares(p, c.x, c.y, [&calls](double xi, std::span<const double> q) {
    ++calls;
    return Polynomial(xi, q);
  });
  // One evaluation is a pass over all 40 points, so 30 evaluations would mean 1200 model calls.
  EXPECT_EQ(calls, outcome.evaluations * static_cast<int>(c.x.size()));
}

}  // namespace
