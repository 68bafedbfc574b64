/*
 * Shows the translated warning that a recording is too long, and does nothing while no global
 * DialogBox is set.
 */
#include "core/oscilloscope/RecordingBound.h"

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"

namespace vexo::oscilloscope {

namespace {

constexpr const char* kKeyRecordingTooLong = "1550_3";

}  // namespace

void ShowRecordingTooLong() {
  if (DialogBox) DialogBox->Show(TDialogBox::kWarning, TranslateKey(kKeyRecordingTooLong), message_box::kOk);
}

}  // namespace vexo::oscilloscope
