#pragma once

#include <QMessageBox>
#include <string>

#include "core/foundation/MessageBoxSink.h"

namespace vexo {

// TDialogBox's boxes as QMessageBox: modal over the active window, with the
// buttons, icon and default button that the flags ask for, on top of every
// window when the flags say so, answering the button pressed. Escape (or a
// box closed without a click) answers Cancel, or No where the box asks;
// once the application is ending no box is shown, and each is answered so
// at once.
class QtMessageBoxSink final : public IMessageBoxSink {
 public:
  int ShowMessageBox(const std::string& text, const std::string& caption, int flags) override;
  // The application's display name (its title).
  std::string GetApplicationTitle() const override;

  // Sets up `box` for `flags`: buttons, default and escape button, icon,
  // stay-on-top.
  static void Configure(QMessageBox& box, int flags);
  // The answer for the button that closed the box; Cancel when no button did.
  static int AnswerOf(const QMessageBox& box);
};

}  // namespace vexo
