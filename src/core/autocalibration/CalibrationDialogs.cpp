/*
 * Puts the messages of the calibration steps into the program's dialog box: the key is translated,
 * and a value for the placeholder is registered beforehand. With no box present the notices are
 * dropped silently, so a caller cannot tell that its text went unseen.
 */
#include "core/autocalibration/CalibrationDialogs.h"

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"

namespace vexo::calibration_dialogs {

namespace {

constexpr const char* kPlaceholder = "%s";

}  // namespace

void ShowWarning(const std::string& key) {
  if (DialogBox) DialogBox->Show(TDialogBox::kWarning, TranslateKey(key), message_box::kOk);
}

void ShowWarningWithText(const std::string& key, const std::string& text) {
  if (!DialogBox) return;
  // Goes in before Show, because Show receives the text that holds the placeholder.
  DialogBox->AddTextArgument(kPlaceholder, text);
  DialogBox->Show(TDialogBox::kWarning, TranslateKey(key), message_box::kOk);
}

void ShowInformation(const std::string& key) {
  if (DialogBox) DialogBox->Show(TDialogBox::kInformation, TranslateKey(key), message_box::kOk);
}

bool AskWithFloat(const std::string& key, double value) {
  if (!DialogBox) return false;
  DialogBox->AddFloatArgument(kPlaceholder, value);
  // The result is compared with No alone, so whatever else Show returns lets the caller go on.
  return DialogBox->Show(TDialogBox::kQuestion, TranslateKey(key), message_box::kYesNo) != message_box::kIdNo;
}

bool AskWarningWithInt(const std::string& key, int value) {
  if (!DialogBox) return false;
  DialogBox->AddIntArgument(kPlaceholder, value);
  return DialogBox->Show(TDialogBox::kWarning, TranslateKey(key), message_box::kYesNo) != message_box::kIdNo;
}

}  // namespace vexo::calibration_dialogs
