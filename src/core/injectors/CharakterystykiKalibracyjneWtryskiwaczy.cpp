/*
 * Looks up a calibration curve by injector type code, where a curve pairs times in ms with
 * multipliers. The points are compile-time arrays that kCurves ties to their codes, and a
 * static_assert checks each row, so a malformed table stops the build. The public methods all
 * search through Find, and an unknown code yields false or an empty vector. GetX and GetY return
 * separate copies whose equal indexes belong together.
 */
#include "core/injectors/CharakterystykiKalibracyjneWtryskiwaczy.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

namespace {

// One injector type's curve. Each type keeps its own points, also where
// they repeat another type's (types 23 and 30; the X points of 31 to 33).
struct Curve {
  // The codes have gaps (there is no 12 or 14), so this is a search key and not an index.
  std::int32_t type_code;
  // The spans only view the arrays below, which have static storage and so outlive each use.
  std::span<const double> x;  // ms
  std::span<const double> y;  // multiplier
};

// clang-format off
// 11 "MagicJet"
constexpr double kX11[] = {0.0, 2.4, 3.2, 4.8, 5.9, 8.2, 10.6, 15.0, 25.5};
constexpr double kY11[] = {1.11, 1.11, 1.12, 1.18, 1.19, 1.19, 1.15, 1.09, 1.06};
// 13 "RAIL HORIZON 2.8 Ohm"
constexpr double kX13[] = {0.0, 2.5, 5.2, 7.8, 10.4, 13.0, 25.5};
constexpr double kY13[] = {1.15, 1.15, 1.21, 1.19, 1.13, 1.08, 1.04};
// 15 "VALTEK TYPE 34"
constexpr double kX15[] = {0.0, 3.2, 5.2, 7.8, 10.4, 13.0, 25.5};
constexpr double kY15[] = {1.30, 1.30, 1.25, 1.15, 1.09, 1.07, 1.03};
// 18 "VALTEK TYPE 30 BFC (3 Ohm)"
constexpr double kX18[] = {0.0, 2.1, 4.0, 5.3, 7.9, 10.5, 14.6, 25.5};
// Multipliers may fall below 1.0, here from 14.6 ms on; the build check does not restrict Y
// values.
constexpr double kY18[] = {1.12, 1.12, 1.15, 1.15, 1.12, 1.07, 0.99, 0.97};
// 19 "QZ-K27"
constexpr double kX19[] = {0.0, 5.5, 8.2, 10.8, 15.2, 25.5};
constexpr double kY19[] = {1.35, 1.35, 1.30, 1.23, 1.10, 1.04};
// 21 "REG-RAIL-SL (Fast REG)"
constexpr double kX21[] = {0.0, 2.9, 5.1, 7.6, 12.6, 25.5};
constexpr double kY21[] = {1.42, 1.42, 1.36, 1.30, 1.21, 1.14};
// 22 "HANA 2000 RED"
constexpr double kX22[] = {0.0, 2.4, 3.9, 5.2, 7.8, 10.4, 13.0, 25.5};
constexpr double kY22[] = {1.17, 1.17, 1.16, 1.15, 1.10, 1.05, 1.03, 1.02};
// 23 "HANA 2000 GREEN"
constexpr double kX23[] = {0.0, 3.0, 5.3, 7.9, 10.5, 13.5, 25.5};
constexpr double kY23[] = {1.20, 1.20, 1.19, 1.13, 1.09, 1.09, 1.09};
// 24 "IG5 RAIL (3 Ohm)"
constexpr double kX24[] = {0.0, 2.9, 3.2, 4.2, 5.5, 8.2, 13.6, 25.5};
constexpr double kY24[] = {1.70, 1.70, 1.65, 1.43, 1.30, 1.22, 1.20, 1.19};
// 25 "VALTEK TYPE 30 (3 Ohm)"
constexpr double kX25[] = {0.0, 2.9, 5.2, 10.1, 25.5};
constexpr double kY25[] = {1.35, 1.35, 1.25, 1.16, 1.13};
// 26 "IG1 RAIL (3 Ohm)"
constexpr double kX26[] = {0.0, 2.6, 4.0, 5.3, 7.9, 10.5, 13.1, 14.9, 25.5};
constexpr double kY26[] = {1.39, 1.39, 1.39, 1.37, 1.33, 1.27, 1.19, 1.15, 1.09};
// 28 "Matrix HD344 (3ohm)"
constexpr double kX28[] = {0.0, 3.1, 4.8, 8.0, 11.0, 14.3, 25.5};
constexpr double kY28[] = {1.38, 1.38, 1.36, 1.30, 1.20, 1.14, 1.10};
// 29 "Matrix HD544 (2ohm)"
constexpr double kX29[] = {0.0, 2.9, 4.8, 6.3, 8.0, 10.2, 13.2, 25.5};
constexpr double kY29[] = {1.35, 1.35, 1.43, 1.44, 1.43, 1.39, 1.29, 1.27};
// 30 "HANA 2000 BLUE"
constexpr double kX30[] = {0.0, 3.0, 5.3, 7.9, 10.5, 13.5, 25.5};
constexpr double kY30[] = {1.20, 1.20, 1.19, 1.13, 1.09, 1.09, 1.09};
// 31 "MED GREEN"
constexpr double kX31[] = {0.0, 3.2, 4.3, 6.4, 8.5, 10.6, 14.2, 25.5};
constexpr double kY31[] = {1.35, 1.35, 1.34, 1.33, 1.29, 1.24, 1.11, 1.10};
// 32 "LOVATO KP"
constexpr double kX32[] = {0.0, 3.2, 4.3, 6.4, 8.5, 10.6, 14.2, 25.5};
constexpr double kY32[] = {1.32, 1.32, 1.32, 1.31, 1.29, 1.22, 1.06, 1.06};
// 33 "DYMCO"
constexpr double kX33[] = {0.0, 3.2, 4.3, 6.4, 8.5, 10.6, 14.2, 25.5};
// The one table whose first two multipliers differ; the others repeat the first value at the
// second point.
constexpr double kY33[] = {1.48, 1.49, 1.46, 1.40, 1.29, 1.23, 1.11, 1.11};
// 34 "HANA 2000 BLACK"
constexpr double kX34[] = {0.0, 2.8, 3.7, 5.5, 7.3, 9.1, 11.2, 25.5};
constexpr double kY34[] = {1.30, 1.30, 1.31, 1.29, 1.25, 1.19, 0.99, 0.99};

// A new type needs its two arrays and a row here. Rows may stand in any order, but a code must
// appear once: the search stops at the first match and the build check does not look for
// duplicates.
constexpr Curve kCurves[] = {
    {11, kX11, kY11}, {13, kX13, kY13}, {15, kX15, kY15}, {18, kX18, kY18}, {19, kX19, kY19}, {21, kX21, kY21},
    {22, kX22, kY22}, {23, kX23, kY23}, {24, kX24, kY24}, {25, kX25, kY25}, {26, kX26, kY26}, {28, kX28, kY28},
    {29, kX29, kY29}, {30, kX30, kY30}, {31, kX31, kY31}, {32, kX32, kY32}, {33, kX33, kY33}, {34, kX34, kY34},
};
// clang-format on

// What every curve's user relies on: X and Y pair up, 5 to 9 points, X from
// 0.0 to 25.5 ms and strictly increasing.
constexpr bool IsWellFormed(const Curve& curve) {
  constexpr std::size_t kFewestPoints = 5;
  constexpr std::size_t kMostPoints = 9;
  constexpr double kLastX = 25.5;
  if (curve.x.size() != curve.y.size()) return false;
  // Must precede the front and back tests below, because reading the ends of an empty span is
  // undefined.
  if (curve.x.size() < kFewestPoints || curve.x.size() > kMostPoints) return false;
  // Exact comparison works because the tables use the same literals. It also catches a row with X
  // and Y swapped, since no multiplier list starts at 0.0.
  if (curve.x.front() != 0.0 || curve.x.back() != kLastX) return false;
  for (std::size_t i = 1; i < curve.x.size(); ++i) {
    // Equal neighbours fail as well: 3.2 followed by 3.2 is refused, so the distance between two X
    // points is never zero.
    if (!(curve.x[i - 1] < curve.x[i])) return false;
  }
  return true;
}

constexpr bool AllWellFormed() {
  for (const Curve& curve : kCurves) {
    if (!IsWellFormed(curve)) return false;
  }
  return true;
}
static_assert(AllWellFormed(), "every curve: 5 to 9 points, X from 0.0 to 25.5 ms, strictly increasing");

// The result points into the static table, so it stays valid and must not be deleted. Find(13)
// gives the second row, Find(12) nullptr.
const Curve* Find(std::int32_t typeCode) {
  const auto found = std::find_if(std::begin(kCurves), std::end(kCurves),
                                  [typeCode](const Curve& curve) { return curve.type_code == typeCode; });
  return found != std::end(kCurves) ? &*found : nullptr;
}

}  // namespace

bool TCharakterystykiKalibracyjneWtryskiwaczy::IsDefined(std::int32_t typeCode) const {
  return Find(typeCode) != nullptr;
}

// Since a curve has at least 5 points, an empty result can only mean an unknown code. GetX(25),
// for instance, returns the five values 0.0, 2.9, 5.2, 10.1 and 25.5.
std::vector<double> TCharakterystykiKalibracyjneWtryskiwaczy::GetX(std::int32_t typeCode) const {
  const Curve* curve = Find(typeCode);
  return curve != nullptr ? std::vector<double>(curve->x.begin(), curve->x.end()) : std::vector<double>();
}

std::vector<double> TCharakterystykiKalibracyjneWtryskiwaczy::GetY(std::int32_t typeCode) const {
  const Curve* curve = Find(typeCode);
  // The copy has as many values as GetX returns for the same code, which the build check
  // guarantees.
  return curve != nullptr ? std::vector<double>(curve->y.begin(), curve->y.end()) : std::vector<double>();
}
