/*
 * Checks the text FormatFloat makes from a number and a format of required digits (0), optional
 * digits (#), sections split by semicolons and literal characters. A table covers the ordinary
 * cases; a separate test covers the decimal separator, values that are not finite, and extreme
 * magnitudes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "core/foundation/FormatFloat.h"

namespace {

struct FormatCase {
  double value;
  const char* format;
  const char* expected;
  friend std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << c.value << " \"" << c.format << '"';
  }
};

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, FormatsLikeTheVcl) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(vexo::FormatFloat(c.value, c.format), c.expected) << c.value << " with \"" << c.format << '"';
}

// Rounding comes before the choice of section and sign: −0.001 rounds to zero at two decimals and
// takes the third section, and −0.0004 gives \"0\" without a minus. An empty negative section
// falls back to the first one with a minus, so −3 gives \"-3\". 0.49999999999999994 catches
// rounding done by adding 0.5, which would reach 1 in double arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTest,
    ::testing::Values(
        // At most three decimals, no trailing zeros.
        FormatCase{2.5, "0.###", "2.5"}, FormatCase{1.23456, "0.###", "1.235"}, FormatCase{3.0, "0.###", "3"},
        FormatCase{0.0004, "0.###", "0"}, FormatCase{-0.0004, "0.###", "0"}, FormatCase{0.9996, "0.###", "1"},
        FormatCase{-1.5, "0.###", "-1.5"}, FormatCase{123456.0625, "0.###", "123456.063"},
        // Whole numbers, rounded half away from zero on the decimal value.
        FormatCase{2.4, "0", "2"}, FormatCase{2.6, "0", "3"}, FormatCase{2.5, "0", "3"}, FormatCase{-2.5, "0", "-3"},
        FormatCase{0.49999999999999994, "0", "0"}, FormatCase{1e15, "0", "1000000000000000"},
        // 1.005 and 0.15 are stored just below themselves, 0.125 exactly.
        FormatCase{1.005, "0.00", "1.00"}, FormatCase{0.125, "0.00", "0.13"}, FormatCase{0.15, "0.0", "0.1"},
        // Fixed decimals and leading zeros.
        FormatCase{7.0, "0.0", "7.0"}, FormatCase{-0.04, "0.0", "0.0"}, FormatCase{12.3456, "0.000", "12.346"},
        FormatCase{5.0, "00", "05"}, FormatCase{123.0, "00", "123"}, FormatCase{0.0, "#", ""},
        FormatCase{0.5, "#.##", ".5"}, FormatCase{99.999, "0.00", "100.00"},
        // Sections for positive, negative and zero values.
        FormatCase{-1.234, "0.00;-0.00;0.00", "-1.23"}, FormatCase{-1.234, "0.00;(0.00)", "(1.23)"},
        FormatCase{-0.001, "0.00;-0.00;zero", "zero"}, FormatCase{0.0, "0;-0;0", "0"}, FormatCase{-3.0, "0;;0", "-3"},
        // Characters other than placeholders stand as they are.
        FormatCase{4.25, "0.0 V", "4.3 V"}, FormatCase{4.0, "0.## ms", "4 ms"}));

// NaN and infinity ignore the format. 1e300 is written out in full, a 1 and 300 further digits,
// without an exponent.
TEST(FormatFloatSpecialTest, SeparatorNonFiniteAndGeneralForm) {
  EXPECT_EQ(vexo::FormatFloat(2.5, "0.00", ','), "2,50");
  EXPECT_EQ(vexo::FormatFloat(std::numeric_limits<double>::quiet_NaN(), "0"), "NAN");
  EXPECT_EQ(vexo::FormatFloat(-std::numeric_limits<double>::infinity(), "0"), "-INF");
  EXPECT_EQ(vexo::FormatFloat(0.1, ""), "0.1");
  EXPECT_EQ(vexo::FormatFloat(1e300, "0").size(), 301u);
  EXPECT_EQ(vexo::FormatFloat(std::numeric_limits<double>::denorm_min(), "0.###"), "0");
}

}  // namespace
