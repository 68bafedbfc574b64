#pragma once

#include <string>

namespace vexo {

// Message-box flags and answers, with the values of the Windows MessageBox
// call that the callers of TDialogBox pass and compare (for example 0x104:
// Yes/No with No as the default; the answer 7 is No).
namespace message_box {

// Buttons (low nibble).
inline constexpr int kOk = 0x0;
inline constexpr int kOkCancel = 0x1;
inline constexpr int kAbortRetryIgnore = 0x2;
inline constexpr int kYesNoCancel = 0x3;
inline constexpr int kYesNo = 0x4;
inline constexpr int kRetryCancel = 0x5;
inline constexpr int kButtonsMask = 0xF;
// Icons.
inline constexpr int kIconError = 0x10;
inline constexpr int kIconQuestion = 0x20;
inline constexpr int kIconWarning = 0x30;
inline constexpr int kIconInformation = 0x40;
inline constexpr int kIconMask = 0xF0;
// Default button: the first unless one of these is given.
inline constexpr int kDefaultButton2 = 0x100;
inline constexpr int kDefaultButton3 = 0x200;
inline constexpr int kDefaultButtonMask = 0xF00;
// The box stays above every other window.
inline constexpr int kTopMost = 0x40000;

// Answers: the button pressed.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace message_box

// Where TDialogBox shows its boxes: the application's modal message box and
// its title. The application shows a QMessageBox; tests answer from a script.
class IMessageBoxSink {
 public:
  virtual ~IMessageBoxSink() = default;
  // Shows a modal box with the text, the caption, the buttons, icon and
  // default button of `flags`, and returns the button pressed (an Id above).
  // The texts are the engine's 8-bit text.
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, int flags) = 0;
  // The application's title, the caption of plain boxes.
  virtual std::string GetApplicationTitle() const = 0;
};

}  // namespace vexo
