#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/foundation/MessageBoxSink.h"

// The one way the system shows a message box: a message of a type (warning,
// error, information, question or plain) with a translated caption, filled
// from arguments queued just before, and always on top.
class TDialogBox {
 public:
  enum : std::uint8_t { kWarning = 0, kError = 1, kInformation = 2, kQuestion = 3, kPlain = 4 };

  // `application` shows the boxes; it must outlive this object.
  explicit TDialogBox(vexo::IMessageBoxSink& application);
  virtual ~TDialogBox() = default;
  TDialogBox(const TDialogBox&) = delete;
  TDialogBox& operator=(const TDialogBox&) = delete;

  // Queue an argument for the next Show: its value replaces the first
  // occurrence of `placeholder` left in the text at that point.
  void AddTextArgument(const std::string& placeholder, const std::string& text);
  void AddIntArgument(const std::string& placeholder, int value);
  // Written with at most three decimals, no trailing zeros ("0.###").
  void AddFloatArgument(const std::string& placeholder, double value);

  // Shows the message with the caption and icon of `type`, the queued
  // arguments filled in and every "\n" (backslash, n) turned into a line
  // break; returns the button pressed. The queued arguments serve this one
  // box and are gone afterwards.
  virtual int Show(std::uint8_t type, const std::string& text, int flags);
  // Shows the box as given, always on top.
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, int flags);

  // A box of this object is open (boxes may nest while one is open).
  bool IsShowing() const { return open_boxes_ > 0; }

 private:
  // `text` with the queued arguments filled in and the line breaks expanded.
  std::string FillArguments(std::string text) const;

  enum class ArgumentKind { kText = 0, kInt = 1, kFloat = 2 };

  vexo::IMessageBoxSink& application_;
  // Parallel vectors: index i describes queued argument i in all of them.
  std::vector<std::string> placeholders_;
  std::vector<std::string> text_values_;
  std::vector<int> int_values_;
  std::vector<double> float_values_;
  std::vector<ArgumentKind> kinds_;
  int open_boxes_ = 0;
};

// The program's shared dialog box: empty until the brand application
// controller creates it, released at program end.
extern boost::shared_ptr<TDialogBox> DialogBox;

// The application's standard exception display through the shared dialog
// box: the failure's text as ExceptionDisplayText ends it, with the error
// icon and an OK button. Nothing while there is no box.
void ShowExceptionBox(const std::string& message);
