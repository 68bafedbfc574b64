/*
 * Shows the connection state as a coloured control and a text, and turns a click on either into
 * connecting or disconnecting. The application's events lead to one drawing method, which also
 * records the state. That record lets the display be drawn again when a model is handed over, with
 * the text translated anew. A click asks the application and the model, not the recorded state,
 * what to do.
 */
#include "ui/main/GuiStatusPolaczenia.h"

#include <QWidget>

#include "app/KontrolerAplikacji.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "ui/foundation/EngineText.h"
#include "ui/main/GuiPortMenu.h"
#include "ui/vcl/Panel.h"

namespace {

// Panels of the layer take their caption and colour themselves; other
// controls through the wrapper.
void SetCaptionOf(TVCLControlWrapper& wrapper, const std::string& caption) {
  if (auto* panel = dynamic_cast<vcl::Panel*>(wrapper.GetControl())) {
    panel->SetCaption(vexo::ToQString(caption));
  } else {
    wrapper.SetCaption(caption);
  }
}

void SetColourOf(TVCLControlWrapper& wrapper, vcl::TColor colour) {
  if (vcl::Control* control = vcl::AsControl(qobject_cast<QWidget*>(wrapper.GetControl()))) {
    control->SetColor(colour);
  } else {
    wrapper.SetColor(vcl::ToQColor(colour));
  }
}

}  // namespace

TGuiStatusPolaczenia::TGuiStatusPolaczenia(TKontrolerAplikacji& application, TGuiPortMenu& port_menu)
    : application_(application), port_menu_(port_menu) {
  application_.EventsConnecting.AddSimpleEvent(TSimpleEvent(this, &TGuiStatusPolaczenia::ShowConnecting));
  application_.EventsConnected.AddSimpleEvent(TSimpleEvent(this, &TGuiStatusPolaczenia::ShowConnected));
  application_.EventsBootloader.AddSimpleEvent(TSimpleEvent(this, &TGuiStatusPolaczenia::ShowConnected));
  application_.EventsDisconnected.AddSimpleEvent(TSimpleEvent(this, &TGuiStatusPolaczenia::ShowDisconnected));
}

// Mirrors the constructor: the connected handler was added to two events and has to be removed
// from both.
TGuiStatusPolaczenia::~TGuiStatusPolaczenia() {
  application_.EventsConnecting.RemoveSimpleEvent(TSimpleEvent(this, &TGuiStatusPolaczenia::ShowConnecting));
  application_.EventsConnected.RemoveSimpleEvent(TSimpleEvent(this, &TGuiStatusPolaczenia::ShowConnected));
  application_.EventsBootloader.RemoveSimpleEvent(TSimpleEvent(this, &TGuiStatusPolaczenia::ShowConnected));
  application_.EventsDisconnected.RemoveSimpleEvent(TSimpleEvent(this, &TGuiStatusPolaczenia::ShowDisconnected));
}

void TGuiStatusPolaczenia::SetPanels(QObject* coloured, QObject* text) {
  coloured_.SetControl(coloured);
  text_.SetControl(text);
  coloured_.SetOnClick(TNotifyEvent(this, &TGuiStatusPolaczenia::OnPanelClick));
  text_.SetOnClick(TNotifyEvent(this, &TGuiStatusPolaczenia::OnPanelClick));
  // Until the first state is shown the text is empty and the colour red, in keeping with the
  // initial state.
  SetCaptionOf(text_, std::string());
  SetColourOf(coloured_, vcl::clRed);
}

void TGuiStatusPolaczenia::Show(State state, const char* key, vcl::TColor colour) {
  state_ = state;
  SetCaptionOf(text_, TranslateKey(key));
  SetColourOf(coloured_, colour);
  // Qt's repaint paints at once instead of waiting for the event loop, so the new colour shows
  // even if the work that follows keeps the loop busy.
  if (auto* widget = qobject_cast<QWidget*>(coloured_.GetControl())) widget->repaint();
}

void TGuiStatusPolaczenia::ShowDisconnected() {
  Show(kNotConnected, "700_2", vcl::clRed);
}

void TGuiStatusPolaczenia::ShowConnecting() {
  Show(kConnecting, "700_3", vcl::clYellow);
}

void TGuiStatusPolaczenia::ShowConnected() {
  Show(kConnected, "700_1", connected_colour_);
}

void TGuiStatusPolaczenia::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  // The new model does not change the state; the same one is shown again for its translated text.
  switch (state_) {
    case kNotConnected:
      ShowDisconnected();
      break;
    case kConnecting:
      ShowConnecting();
      break;
    case kConnected:
      ShowConnected();
      break;
  }
}

void TGuiStatusPolaczenia::OnPanelClick(void*) {
  // A click during a connection attempt is ignored, so it neither cancels the attempt nor starts a
  // second one.
  if (application_.IsConnecting()) return;
  // Without a model the click counts as a wish to connect.
  if (model_ && model_->IsConnected()) {
    application_.Disconnect();
  } else {
    port_menu_.Polacz();
  }
}
