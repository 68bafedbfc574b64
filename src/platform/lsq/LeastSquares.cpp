/*
 * Fits model parameters to data points by handing the residuals to cminpack's lmdif, and turns its
 * integer result into a status. FitLeastSquares checks the sizes, allocates the work arrays and
 * passes a Problem through lmdif's untyped data pointer to EvaluateResiduals, which notes there
 * why it stopped a run. Those notes are read before lmdif's own result, because a negative result
 * alone cannot tell an exception from a non-finite residual. The state of a fit is local to its
 * call.
 */
#include "platform/lsq/LeastSquares.h"

#include <cminpack-1/cminpack.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace platform {

namespace {

// lmdif's own scaling of the parameters (mode 1), as lmfit calls it.
constexpr int kAutomaticScaling = 1;
// With zero, lmdif makes no extra calls for printing, so EvaluateResiduals can ignore iflag and
// compute residuals on every call.
constexpr int kNoPrintout = 0;

// Borrows the data and the model, which must outlive the lmdif call; only the last two members are
// written during a run.
struct Problem {
  std::span<const double> x;
  std::span<const double> y;
  const LeastSquaresModel* model;
  bool non_finite = false;
  std::exception_ptr error;
};

// lmdif's evaluation routine: residual i = y_i − f(x_i, p). A negative result
// makes lmdif stop; no exception may pass through its C frames.
int EvaluateResiduals(void* data, int m, int n, const double* p, double* fvec, int /*iflag*/) {
  Problem& problem = *static_cast<Problem*>(data);
  try {
    const std::span<const double> parameters(p, static_cast<std::size_t>(n));
    for (int i = 0; i < m; ++i) {
      const auto k = static_cast<std::size_t>(i);
      fvec[i] = problem.y[k] - (*problem.model)(problem.x[k], parameters);
      // Ends at the first NaN or infinity, before lmdif can take it into a norm or a Jacobian
      // column; the rest of fvec stays unfilled.
      if (!std::isfinite(fvec[i])) {
        problem.non_finite = true;
        return -1;
      }
    }
  } catch (...) {
    problem.error = std::current_exception();
    return -1;
  }
  return 0;
}

// Zero and negative results fall to the default; a stop requested by EvaluateResiduals is handled
// before this is called.
LeastSquaresStatus StatusOfInfo(int info) {
  switch (info) {
    case 1:
      return LeastSquaresStatus::kSumOfSquaresConverged;
    case 2:
      return LeastSquaresStatus::kParametersConverged;
    case 3:
      return LeastSquaresStatus::kBothConverged;
    case 4:
      return LeastSquaresStatus::kOrthogonal;
    case 5:
      return LeastSquaresStatus::kCallLimitReached;
    case 6:
      return LeastSquaresStatus::kSumOfSquaresTooSmall;
    case 7:
      return LeastSquaresStatus::kParametersTooSmall;
    case 8:
      return LeastSquaresStatus::kGradientTooSmall;
    default:
      return LeastSquaresStatus::kImproperInput;
  }
}

}  // namespace

LeastSquaresOutcome FitLeastSquares(std::span<double> parameters, std::span<const double> x, std::span<const double> y,
                                    const LeastSquaresModel& model) {
  // Starts as kImproperInput with 0 evaluations, which is what the early return hands back.
  LeastSquaresOutcome outcome;
  const std::size_t n = parameters.size();
  const std::size_t m = x.size();
  // lmdif needs at least as many residuals as parameters; it would refuse
  // such input itself, but the work arrays are not even sized for it.
  if (n == 0 || m < n || y.size() != m || !model) return outcome;

  // lmdif works in the caller's array, so the start values survive only in this copy.
  const std::vector<double> start(parameters.begin(), parameters.end());
  // fjac holds one column of m values per parameter: 50 points and 3 parameters take 150 doubles.
  std::vector<double> fvec(m), fjac(m * n), wa4(m);
  std::vector<double> diag(n), qtf(n), wa1(n), wa2(n), wa3(n);
  std::vector<int> ipvt(n);
  Problem problem{x, y, &model, false, nullptr};
  const int params = static_cast<int>(n);
  const int points = static_cast<int>(m);
  int nfev = 0;
  // The first three tolerances end the fit; the fourth sets the Jacobian's relative step, its
  // square root, about 8e-8. With 3 parameters the call limit is 100 × 4 = 400.
  const int info =
      lmdif(&EvaluateResiduals, &problem, points, params, parameters.data(), fvec.data(), kLeastSquaresTolerance,
            kLeastSquaresTolerance, kLeastSquaresTolerance, kLeastSquaresPatience * (params + 1),
            kLeastSquaresTolerance, diag.data(), kAutomaticScaling, kLeastSquaresStepBound, kNoPrintout, &nfev,
            fjac.data(), points, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4.data());
  // Set before the failure check, so a kNonFiniteValue outcome carries the count too.
  outcome.evaluations = nfev;

  if (problem.error || problem.non_finite) {
    // Stopped from inside an evaluation, possibly in the middle of a Jacobian
    // probe with one parameter displaced: the start is the only sound point.
    std::copy(start.begin(), start.end(), parameters.begin());
    if (problem.error) std::rethrow_exception(problem.error);
    outcome.status = LeastSquaresStatus::kNonFiniteValue;
    return outcome;
  }
  outcome.status = StatusOfInfo(info);
  return outcome;
}

// False for the call limit and the three "too small" statuses, although the parameters then hold
// the point reached.
bool IsConverged(LeastSquaresStatus status) {
  return status == LeastSquaresStatus::kSumOfSquaresConverged || status == LeastSquaresStatus::kParametersConverged ||
         status == LeastSquaresStatus::kBothConverged || status == LeastSquaresStatus::kOrthogonal;
}

const char* LeastSquaresStatusText(LeastSquaresStatus status) {
  switch (status) {
    case LeastSquaresStatus::kImproperInput:
      return "improper input: no parameters, fewer points than parameters, or X and Y of unequal length";
    case LeastSquaresStatus::kSumOfSquaresConverged:
      return "converged: the sum of squares no longer decreases";
    case LeastSquaresStatus::kParametersConverged:
      return "converged: the parameters no longer change";
    case LeastSquaresStatus::kBothConverged:
      return "converged: neither the sum of squares nor the parameters change";
    case LeastSquaresStatus::kOrthogonal:
      return "converged: the residuals are orthogonal to the Jacobian";
    case LeastSquaresStatus::kCallLimitReached:
      return "stopped: the evaluation limit was reached";
    case LeastSquaresStatus::kSumOfSquaresTooSmall:
      return "stopped: the sum of squares cannot be reduced further at this precision";
    case LeastSquaresStatus::kParametersTooSmall:
      return "stopped: the parameters cannot be improved further at this precision";
    case LeastSquaresStatus::kGradientTooSmall:
      return "stopped: the residuals are orthogonal to the Jacobian at machine precision";
    case LeastSquaresStatus::kNonFiniteValue:
      return "stopped: a residual was not a finite number";
  }
  // Reached only by a value outside the enumerators.
  return "unknown status";
}

}  // namespace platform
