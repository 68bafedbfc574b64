/*
 * Turns a double into text by a pattern of 0 and # placeholders with up to three sections, for
 * positive, negative and zero. FormatFloat picks the section, Round turns the magnitude into
 * decimal digits at the precision that section asks for, and Render lays the digits over the
 * placeholders. The sign is added at the end, since Round sees only magnitudes. An empty pattern
 * skips all this and goes to General.
 */
#include "core/foundation/FormatFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vexo {

namespace {

bool IsPlaceholder(char c) {
  return c == '0' || c == '#';
}

// The decimal digits of |value| rounded half away from zero to `decimals`
// fraction digits: integer digits without leading zeros (may be empty) and
// exactly `decimals` fraction digits.
struct RoundedDigits {
  std::string integer;
  std::string fraction;
  bool IsZero() const {
    return integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  }
};

RoundedDigits Round(double magnitude, int decimals) {
  // 18 significant digits: enough to carry every double exactly far enough
  // that rounding on the decimal text matches rounding of the true value.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17e", magnitude);
  std::string digits;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits += *p;
  }
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  // value = 0.digits x 10^(exponent + 1)
  int point = exponent + 1;  // digits before the decimal point
  // Counts the leading digits to keep; the next one decides the rounding. 0.5 with no decimals
  // keeps 0 digits, and the 5 rounds up to 1. Below 0, as for 0.004 with one decimal, the value is
  // too small to round up.
  const int keep = point + decimals;
  if (keep < 0) return {"", std::string(static_cast<std::size_t>(decimals), '0')};
  if (keep < static_cast<int>(digits.size())) {
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (digits[static_cast<std::size_t>(i)] == '9') {
          digits[static_cast<std::size_t>(i)] = '0';
        } else {
          ++digits[static_cast<std::size_t>(i)];
          break;
        }
      }
      // A carry past the first digit lengthens the number: 9.99 to one decimal keeps 99, which
      // turns to 00 and then 100 with point 2, giving 10.0.
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
  }
  // Align to the decimal point, padding with zeros on either side.
  if (point < 0) {
    // 0.05 with two decimals has the digit 5 and point -1; the added zero makes the fraction 05.
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  const std::size_t needed = static_cast<std::size_t>(point + decimals);
  if (digits.size() < needed) digits.append(needed - digits.size(), '0');
  RoundedDigits result;
  result.integer = digits.substr(0, static_cast<std::size_t>(point));
  result.fraction = digits.substr(static_cast<std::size_t>(point), static_cast<std::size_t>(decimals));
  // A value below 1 ends with no integer digits, so # shows nothing and a 0 placeholder must
  // supply the zero.
  const std::size_t first = result.integer.find_first_not_of('0');
  result.integer = first == std::string::npos ? "" : result.integer.substr(first);
  return result;
}

// One section of a format, split at its decimal point.
struct Section {
  std::string_view integer_part;
  std::string_view fraction_part;
  int integer_placeholders = 0;
  int min_integer_digits = 0;
  int fraction_placeholders = 0;
  int min_fraction_digits = 0;

  explicit Section(std::string_view text) {
    const std::size_t dot = text.find('.');
    integer_part = text.substr(0, dot);
    fraction_part = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    bool seen_zero = false;
    for (char c : integer_part) {
      if (!IsPlaceholder(c)) continue;
      ++integer_placeholders;
      if (c == '0') seen_zero = true;
      // Every placeholder from the first 0 on demands a digit: #0# needs two.
      if (seen_zero) ++min_integer_digits;
    }
    for (char c : fraction_part) {
      if (!IsPlaceholder(c)) continue;
      ++fraction_placeholders;
      // The last 0 sets the minimum, so 0.0# shows 1.5 as 1.5 but 2 as 2.0.
      if (c == '0') min_fraction_digits = fraction_placeholders;
    }
  }

  RoundedDigits RoundValue(double magnitude) const { return Round(magnitude, fraction_placeholders); }

  std::string Render(RoundedDigits d, char decimal_separator) const {
    std::string& integer = d.integer;
    if (static_cast<int>(integer.size()) < min_integer_digits) {
      integer.insert(0, static_cast<std::size_t>(min_integer_digits) - integer.size(), '0');
    }
    std::string& fraction = d.fraction;
    while (static_cast<int>(fraction.size()) > min_fraction_digits && fraction.back() == '0') fraction.pop_back();

    std::string out;
    const int length = static_cast<int>(integer.size());
    int placeholder = 0;
    for (char c : integer_part) {
      if (!IsPlaceholder(c)) {
        out += c;
        continue;
      }
      // The first placeholder takes every digit beyond the placeholders.
      if (placeholder == 0 && length > integer_placeholders) {
        out.append(integer, 0, static_cast<std::size_t>(length - integer_placeholders));
      }
      // Aligns the digits to the right end of the placeholders: 1234 in 0-00 gives 12-34, while 12
      // in ### starts at index -1 and the first placeholder writes nothing.
      const int index = length - integer_placeholders + placeholder;
      if (index >= 0) out += integer[static_cast<std::size_t>(index)];
      ++placeholder;
    }
    // A pattern such as .00 still shows the whole part: 12.5 becomes 12.50.
    if (integer_placeholders == 0) out += integer;
    // When the optional zeros are all dropped the separator goes too: 2 in 0.## is just 2.
    if (!fraction.empty()) out += decimal_separator;
    placeholder = 0;
    for (char c : fraction_part) {
      if (!IsPlaceholder(c)) {
        out += c;
        continue;
      }
      if (placeholder < static_cast<int>(fraction.size())) out += fraction[static_cast<std::size_t>(placeholder)];
      ++placeholder;
    }
    return out;
  }
};

std::string General(double value, char decimal_separator) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string out = buffer;
  for (char& c : out) {
    if (c == '.') c = decimal_separator;
  }
  return out;
}

}  // namespace

std::string FormatFloat(double value, std::string_view format, char decimal_separator) {
  // Handled before any digits are made, as Round could extract none from such values.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (format.empty()) return General(value, decimal_separator);

  std::vector<std::string_view> sections;
  for (std::size_t start = 0; sections.size() < 3;) {
    const std::size_t end = format.find(';', start);
    sections.push_back(format.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // An empty section counts as absent, so 0;;x has a zero section but no negative one.
  const bool has_negative = sections.size() > 1 && !sections[1].empty();
  const bool has_zero = sections.size() > 2 && !sections[2].empty();

  const bool negative = value < 0.0;
  const Section chosen(negative && has_negative ? sections[1] : sections[0]);
  const RoundedDigits digits = chosen.RoundValue(std::fabs(value));
  // Tested after rounding, so -0.3 in the pattern 0 gives 0 without a minus sign.
  if (digits.IsZero()) {
    if (has_zero) {
      const Section zero(sections[2]);
      return zero.Render(zero.RoundValue(0.0), decimal_separator);
    }
    return chosen.Render(digits, decimal_separator);
  }
  const std::string text = chosen.Render(digits, decimal_separator);
  // A negative section must bring its own sign: -5 gives (5) in 0;(0) and -5 in 0.
  return negative && !has_negative ? "-" + text : text;
}

}  // namespace vexo
