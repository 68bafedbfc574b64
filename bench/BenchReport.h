#pragma once

// How every benchmark prints its figures, so that a figure reads the same in
// each program.

#include <cstdio>

namespace bench_report {

// One line a figure: what was measured, the floor (or the budget where there
// is no physical floor), the ratio and the target.
inline void PrintFigure(const char* what, double figure, const char* unit, const char* floorName, double floor,
                        const char* target) {
  std::printf("%-44s %10.3f %-4s %-22s %10.3f %-4s ratio %7.3f   target: %s\n", what, figure, unit, floorName, floor,
              unit, floor != 0 ? figure / floor : 0.0, target);
  std::fflush(stdout);
}

}  // namespace bench_report
