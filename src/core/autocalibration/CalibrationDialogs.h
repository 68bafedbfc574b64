#pragma once

#include <string>

// The message boxes of the calibration steps, through the program's dialog
// box. Without one (nobody to ask) a question counts as answered No, so a
// calibration never goes on unconfirmed.
namespace vexo::calibration_dialogs {

// A warning with one OK button.
void ShowWarning(const std::string& key);
// The same with the text filling "%s".
void ShowWarningWithText(const std::string& key, const std::string& text);
// An information box with one OK button.
void ShowInformation(const std::string& key);
// A Yes/No question with the value filling "%s"; true for Yes.
bool AskWithFloat(const std::string& key, double value);
// A Yes/No warning with the number filling "%s"; true for Yes.
bool AskWarningWithInt(const std::string& key, int value);

}  // namespace vexo::calibration_dialogs
