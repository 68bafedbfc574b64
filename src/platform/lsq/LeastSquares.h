#pragma once

#include <cfloat>
#include <functional>
#include <span>

// Levenberg-Marquardt least-squares curve fitting on MINPACK's lmdif, with
// the control values and call semantics of lmfit's classic interface: the
// caller's parameters are the start and receive what the minimiser leaves.

namespace platform {

// y = f(x, p); p holds as many parameters as are being fitted.
using LeastSquaresModel = std::function<double(double x, std::span<const double> parameters)>;

// lmfit's defaults: tolerances and Jacobian step 30 machine epsilons, initial
// step bound 100, and at most 100 × (parameters + 1) model evaluations.
inline constexpr double kLeastSquaresTolerance = 30 * DBL_EPSILON;
inline constexpr double kLeastSquaresStepBound = 100.0;
inline constexpr int kLeastSquaresPatience = 100;

enum class LeastSquaresStatus {
  kImproperInput,          // nothing run: no parameters, fewer points than parameters, or X/Y of unequal length
  kSumOfSquaresConverged,  // relative reduction of the sum of squares below the tolerance
  kParametersConverged,    // relative change of the parameters below the tolerance
  kBothConverged,          // both of the above
  kOrthogonal,             // the residuals are orthogonal to the Jacobian columns
  kCallLimitReached,       // 100 × (parameters + 1) evaluations used up
  kSumOfSquaresTooSmall,   // ftol too small: no further reduction possible
  kParametersTooSmall,     // xtol too small: no further improvement possible
  kGradientTooSmall,       // gtol too small: residuals orthogonal to machine precision
  kNonFiniteValue,         // the model or the data gave a residual that is not a finite number
};

struct LeastSquaresOutcome {
  LeastSquaresStatus status = LeastSquaresStatus::kImproperInput;
  int evaluations = 0;
};

// Minimises Σ (y[i] − model(x[i], parameters))² over the parameters, starting
// from their values. On return they hold the point where the minimiser
// stopped, whatever the status, except for kImproperInput and
// kNonFiniteValue, which leave the start values. An exception thrown by the
// model stops the minimiser, leaves the start values and is rethrown here
// (never through the C library).
LeastSquaresOutcome FitLeastSquares(std::span<double> parameters, std::span<const double> x, std::span<const double> y,
                                    const LeastSquaresModel& model);

// True for the statuses in which the minimiser reports convergence.
bool IsConverged(LeastSquaresStatus status);
const char* LeastSquaresStatusText(LeastSquaresStatus status);

}  // namespace platform
