#include "platform/serial/SerialPortList.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// udev stores the names a device reports with spaces replaced by '_'.
std::string Readable(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

std::string FirstNonEmpty(const std::string& preferred, const std::string& fallback) {
  return preferred.empty() ? fallback : preferred;
}

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string DescribeSerialPort(const SerialPortProperties& properties) {
  const std::string vendor = FirstNonEmpty(properties.vendor_from_database, Readable(properties.vendor));
  const std::string model = FirstNonEmpty(properties.model_from_database, Readable(properties.model));
  if (!vendor.empty() && !model.empty()) return vendor + " " + model;
  if (!model.empty()) return model;
  if (!vendor.empty()) return vendor;
  return properties.driver;
}

bool NaturalNameLess(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the two numbers by value: skip leading zeros, then the
      // longer run of digits is the larger number.
      std::size_t start_a = i;
      std::size_t start_b = j;
      while (start_a < a.size() && a[start_a] == '0') ++start_a;
      while (start_b < b.size() && b[start_b] == '0') ++start_b;
      std::size_t end_a = start_a;
      std::size_t end_b = start_b;
      while (end_a < a.size() && IsDigit(a[end_a])) ++end_a;
      while (end_b < b.size() && IsDigit(b[end_b])) ++end_b;
      const std::size_t length_a = end_a - start_a;
      const std::size_t length_b = end_b - start_b;
      if (length_a != length_b) return length_a < length_b;
      const int order = a.compare(start_a, length_a, b, start_b, length_b);
      if (order != 0) return order < 0;
      i = end_a;
      j = end_b;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  // Equal apart from leading zeros: fall back to plain order, so the
  // ordering stays strict and weak.
  return a < b;
}

}  // namespace platform
