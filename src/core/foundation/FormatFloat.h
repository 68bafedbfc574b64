#pragma once

#include <string>
#include <string_view>

namespace vexo {

// Formats a number the way the VCL's FormatFloat does for the formats this
// system uses:
//   "0"  a digit that is always shown;  "#"  a digit shown only when significant;
//   "."  the decimal point (written as `decimal_separator`, and only when a
//        fraction digit follows);
//   ";"  separates the sections for positive, negative and zero values
//        ("0.00;-0.00;0.00"); without a negative section a minus sign leads;
//        a value that rounds to zero uses the zero section when there is one
//        and never shows a minus sign;
//   any other character is copied as it stands.
// "0.###" gives 2.5, 1.235 and 3 for 2.5, 1.23456 and 3.0; "00" gives "05".
// Rounding is half away from zero on the decimal digits (2.5 -> "3" with "0").
// An empty format gives the general form with up to 15 significant digits.
// There is no thousands grouping and no exponent form.
std::string FormatFloat(double value, std::string_view format, char decimal_separator = '.');

}  // namespace vexo
