// Binding the controller screens to a model that is not a generation-2
// model: the two windows that need its controller logic refuse it, the
// others show nothing.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <string>

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "ui/controller/FormInfoOSter.h"
#include "ui/controller/FormOstrzezenieNieuprawnienia.h"
#include "ui/controller/FormUstawCzas.h"
#include "ui/controller/FrameCentralka.h"
#include "ui/controller/FrameStanSamochoduPanel.h"
#include "ui/controller/GuiCentralka.h"
#include "ui/controller/GuiUstawCzas.h"
#include "ui/vcl/Panel.h"

namespace {

// A model without parameters.
class EmptyModel final : public TAVirtualVexo {
 public:
  bool Connect() override { return true; }
  bool IsConnected() override { return false; }
  bool Disconnect() override { return true; }
  bool IsTransmitting() override { return false; }
  void InitializeParams() override {}
  void Process() override {}
  // Each lookup fails in the same way through Miss, so a screen bound to this model finds no
  // parameter and no command.
  bool GetParamHandler(int, TAVirtualVexoParamHandler*& out) override { return Miss(out); }
  bool GetScalarParam(int, TAVirtualVexoScalarParam*& out) override { return Miss(out); }
  bool GetCommandHandler(int, TAVirtualVexoCommandHandler*& out) override { return Miss(out); }
  bool Get2DParam(int, TAVirtualVexo2DParam*& out) override { return Miss(out); }
  bool GetParamWithString(int, TAVirtualVexoParamWithString*& out) override { return Miss(out); }
  bool ParamExists(int) override { return false; }
  bool GetParamInfo(int, TAVirtualVexoParamHandler*& handler, char&, std::string&, bool&) override {
    handler = nullptr;
    return false;
  }

 private:
  // Sets the result to null as well as returning false, so a caller that ignores the return value
  // sees no stale pointer.
  template <class T>
  bool Miss(T*& out) {
    out = nullptr;
    return false;
  }
};

// Turns the outcome of binding into a text that can be compared: the thrown std::string, or
// "accepted" when nothing is thrown. An exception of another type is not caught and fails the
// test.
template <class Window>
std::string Refusal(Window& window, boost::shared_ptr<TAVirtualVexo> model) {
  try {
    // The model was taken by value, so moving it leaves the caller's own pointer intact for the
    // next window.
    window.SetVirtualVexo(std::move(model));
  } catch (const std::string& text) {
    return text;
  }
  return "accepted";
}

// The refusal is a thrown std::string that names the window's class, so each window is checked for
// its own text.
TEST(ControllerScreensBinding, WindowsNeedingTheControllerLogicRefuseOtherModels) {
  const boost::shared_ptr<TAVirtualVexo> model(new EmptyModel);
  TFormInfoOSter information(nullptr, nullptr);
  EXPECT_EQ(Refusal(information, model), "error! TFormInfoOSter");
  TFormOstrzezenieNieuprawnienia notice;
  EXPECT_EQ(Refusal(notice, model), "error! TFormOstrzezenieNieuprawnienia");
}

TEST(ControllerScreensBinding, OtherScreensShowNothingWithoutTheirParameters) {
  testing_support::ManualClock clock;
  // The clock and the timers are declared before the windows, so they are destroyed after them.
  testing_support::ManualTimerScheduler timers(clock);
  const boost::shared_ptr<TAVirtualVexo> model(new EmptyModel);
  vcl::Panel host;
  auto* state = new TFrameStanSamochoduPanel(&host);
  auto* dashboard = new TFrameCentralka(&host);
  TFormUstawCzas dialog;
  // The same windows get the empty model first and then a null pointer, so the second round also
  // covers taking a model away from a screen that had one.
  for (const auto& bound : {model, boost::shared_ptr<TAVirtualVexo>()}) {
    state->SetVirtualVexo(bound);
    dashboard->SetVirtualVexo(bound);
    dialog.SetVirtualVexo(bound);
    // Process runs after each binding because the screens must also get through a refresh tick
    // without finding any parameter.
    state->Process();
    dashboard->Process();
    dialog.Process();
    EXPECT_EQ(state->Panel1->GetCaption(), "");
    EXPECT_FALSE(dashboard->GetGui().GetBlinkTimer().GetEnabled());
    // Pressing the set button with nothing to write to must leave the dialog disabled.
    dialog.GetGui().OnSetClick(nullptr);
    EXPECT_FALSE(dialog.GetGui().IsEnabled());
  }
}

}  // namespace
