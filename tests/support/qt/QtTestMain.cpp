// Entry of the test programs that drive real widgets: one application
// object of the program for the whole run (offscreen unless QT_QPA_PLATFORM
// says otherwise).
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/foundation/DateTime.h"
#include "core/foundation/MessageBoxSink.h"
#include "ui/vcl/Application.h"

namespace {

// An exception that escapes an event handler fails the running test (a test
// that expects one installs its own display).
class UnexpectedExceptionDisplay final : public vexo::IMessageBoxSink {
 public:
  int ShowMessageBox(const std::string& text, const std::string&, int) override {
    ADD_FAILURE() << "an exception escaped an event handler: " << text;
    return vexo::message_box::kIdOk;
  }
  std::string GetApplicationTitle() const override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vcl::Application app(argc, argv);
  UnexpectedExceptionDisplay display;
  app.SetExceptionDisplay(&display);
  // Dates and times in the engine's built-in form, whatever the machine's
  // locale.
  vexo::SetDateTimeFormat(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
