#pragma once

#include <string>

// A text template with replaceable fields: every replacement starts again
// from the template, so two replacements in a row do not combine. To fill
// several fields, assign each result back (operator=) before the next.
class TDynamicAnsiString {
 public:
  TDynamicAnsiString() = default;
  explicit TDynamicAnsiString(const std::string& text) : template_(text), text_(text) {}

  // Template and current text both become `text`.
  void SetText(const std::string& text);
  std::string operator=(const std::string& text);

  std::string GetText() const { return text_; }
  const char* c_str() const { return text_.c_str(); }

  // The template with the first occurrence of `field` replaced; the template
  // itself when the field does not occur.
  std::string ReplaceText(const std::string& field, const std::string& text);
  std::string ReplaceInt(const std::string& field, int value);
  // The value rounded to a whole number ("0").
  std::string ReplaceFloat(const std::string& field, double value);

 private:
  std::string template_;
  std::string text_;
};
