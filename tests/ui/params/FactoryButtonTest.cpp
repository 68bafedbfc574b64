// The factory-settings buttons of the parameter tabs hand over to the
// application controller, which asks its own question before restoring.
#include <gtest/gtest.h>

#include "app/ApplicationRig.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/vcl/PageControl.h"

namespace {

// Binds the tabs to the started application's model, then clicks the factory-settings button of
// each page in turn, answering No, and checks that every click adds one yes/no box whose text
// names 92_V1.
TEST(FactorySettingsButton, EveryTabsButtonAsksTheApplicationControllersQuestion) {
  app_test::ApplicationRig rig;
  rig.Start();
  TFrameTabParametry frame;
  frame.resize(800, 600);
  frame.show();
  frame.SetVirtualVexo(rig.application->GetVirtualVexo());
  // Same order as the button array, since one index picks both the page and its button.
  vcl::TabSheet* const pages[3] = {frame.TabParametrySamochodu, frame.TabUstSterownikaGazu, frame.TabZaawansowane};
  for (int tab = 0; tab < 3; ++tab) {
    frame.PageControl1->SetActivePage(pages[tab]);
    // Queued before the click, because the box is expected to have been asked by the time the
    // click returns.
    rig.brand->boxes.QueueAnswer(vexo::message_box::kIdNo);
    testing_support::MouseClick(frame.ButtonUstawieniaFabryczne[tab]);
    // The sink keeps earlier boxes, so tab 2 expects 3; stopping here also keeps last() from
    // reading an empty list.
    ASSERT_EQ(rig.brand->boxes.boxes().size(), static_cast<std::size_t>(tab + 1)) << "tab " << tab;
    EXPECT_NE(rig.brand->boxes.last().text.find("92_V1"), std::string::npos) << rig.brand->boxes.last().text;
    EXPECT_EQ(rig.brand->boxes.last().flags & vexo::message_box::kButtonsMask, vexo::message_box::kYesNo);
  }
  frame.SetVirtualVexo(nullptr);
}

}  // namespace
