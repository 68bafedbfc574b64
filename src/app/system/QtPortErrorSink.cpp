#include "app/system/QtPortErrorSink.h"

#include "core/foundation/MessageBoxSink.h"

namespace vexo {

QtPortErrorSink::QtPortErrorSink(IMessageBoxSink& boxes) : boxes_(boxes) {}

void QtPortErrorSink::PostDriverError(const std::string& message) {
  // Queued, never awaited: the GUI thread may itself be waiting on the link.
  QMetaObject::invokeMethod(
      this,
      [this, message] {
        boxes_.ShowMessageBox(message, "Error", message_box::kOk | message_box::kIconError | message_box::kTopMost);
      },
      Qt::QueuedConnection);
}

}  // namespace vexo
