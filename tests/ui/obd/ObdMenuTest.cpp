// The main window's OBD-adapter item follows the model's adapter: a model
// without the adapter's device type (generations 2 and 3, and any later
// generation before a controller type with the adapter is known) hides it,
// captioned "???". The connected generation-4 controller with its adapter
// has the device type (ObdWindowsTest).
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>

#include "app/ApplicationRig.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "support/FakeCommPort.h"
#include "ui/main/FormMain.h"
#include "ui/vcl/MainMenu.h"

namespace {

struct Generation {
  const char* name;
  std::function<TVexo_v2*(boost::shared_ptr<TAVirtualVexoCommPort>)> make;
};

template <class Model>
Generation Of(const char* name) {
  return {name, [](boost::shared_ptr<TAVirtualVexoCommPort> port) { return new Model(port, ""); }};
}

TEST(ObdMenuTest, WithoutTheAdaptersDeviceTypeTheItemIsHidden) {
  app_test::ApplicationRig rig;
  rig.Start();
  TFormMain window(*rig.application, QString(), QString(), 96);
  for (const Generation& generation : {Of<TVexo_v2>("2"), Of<TVexo_v3>("3"), Of<TVexo_v4>("4"), Of<TVexo_v5>("5"),
                                       Of<TVexo_v6>("6"), Of<TVexo_v7>("7")}) {
    SCOPED_TRACE(generation.name);
    TVexo_v2* made = generation.make(boost::make_shared<testing_support::FakeCommPort>());
    made->Initialize(nullptr);
    const boost::shared_ptr<TAVirtualVexo> model(made);
    window.SetVirtualVexo(model);
    TAVirtualVexoParamWithString* type = nullptr;
    EXPECT_FALSE(model->GetParamWithString(2100, type));
    EXPECT_FALSE(window.MainMenuAktualizacjaAdapteraOBD->GetVisible());
    EXPECT_EQ(window.MainMenuAktualizacjaAdapteraOBD->GetCaption(), "???");
  }
}

}  // namespace
