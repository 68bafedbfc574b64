/*
 * Fills one field of a text template at a time and keeps the outcome as the current text; the
 * integer and floating-point variants only format their value and pass it to ReplaceText.
 */
#include "core/foundation/DynamicAnsiString.h"

#include "core/foundation/FormatFloat.h"

void TDynamicAnsiString::SetText(const std::string& text) {
  template_ = text;
  text_ = text;
}

std::string TDynamicAnsiString::operator=(const std::string& text) {
  SetText(text);
  return text_;
}

std::string TDynamicAnsiString::ReplaceText(const std::string& field, const std::string& text) {
  text_ = template_;
  // find() matches an empty string at position 0, so without this test the text would be inserted
  // at the front.
  if (field.empty()) return text_;
  const std::size_t at = text_.find(field);
  if (at != std::string::npos) text_.replace(at, field.size(), text);
  return text_;
}

std::string TDynamicAnsiString::ReplaceInt(const std::string& field, int value) {
  return ReplaceText(field, std::to_string(value));
}

std::string TDynamicAnsiString::ReplaceFloat(const std::string& field, double value) {
  return ReplaceText(field, vexo::FormatFloat(value, "0"));
}
