/*
 * Puts a modal notice in front of the user when the logic reports a changed PC, and passes the
 * answer on. SetVirtualVexo subscribes to the logic's event, the event opens the form, and the
 * buttons either grant the writes or end the program. The subscription follows the model and is
 * dropped with this object.
 */
#include "ui/controller/GuiOstrzezenieNieuprawnienia.h"

#include <string>

#include "core/link/AVirtualVexo.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Form.h"

TGuiOstrzezenieNieuprawnienia::~TGuiOstrzezenieNieuprawnienia() {
  // Runs before model_ is released, so the logic is still there to unsubscribe from.
  Unsubscribe();
}

void TGuiOstrzezenieNieuprawnienia::Unsubscribe() {
  if (subscribed_) subscribed_->EventPcChanged.RemoveEvent(this, &TGuiOstrzezenieNieuprawnienia::OnPcChanged);
  subscribed_ = nullptr;
}

void TGuiOstrzezenieNieuprawnienia::SetForm(vcl::Form* form) {
  form_ = form;
  if (form_) form_->SetOnShow(vcl::NotifyEvent(this, &TGuiOstrzezenieNieuprawnienia::OnFormShow));
}

void TGuiOstrzezenieNieuprawnienia::SetButtons(vcl::Button* ok, vcl::Button* cancel) {
  ok_ = ok;
  cancel_ = cancel;
  if (ok_) ok_->SetOnClick(vcl::NotifyEvent(this, &TGuiOstrzezenieNieuprawnienia::OnOkClick));
  if (cancel_) cancel_->SetOnClick(vcl::NotifyEvent(this, &TGuiOstrzezenieNieuprawnienia::OnCancelClick));
}

void TGuiOstrzezenieNieuprawnienia::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  auto* vexo2 = dynamic_cast<TVexo_v2*>(model.get());
  TKontrolerVexo_v2* logic = vexo2 ? vexo2->GetKontroler() : nullptr;
  // Thrown before anything changes, so the earlier model and subscription stay in place.
  if (!logic) throw std::string("error! TFormOstrzezenieNieuprawnienia");
  // The previous model is still held here, so its logic still exists.
  if (logic != subscribed_) {
    Unsubscribe();
    logic->EventPcChanged.AddEvent(this, &TGuiOstrzezenieNieuprawnienia::OnPcChanged);
    subscribed_ = logic;
  }
  model_ = std::move(model);
}

void TGuiOstrzezenieNieuprawnienia::OnPcChanged() {
  vcl::Application* application = vcl::Application::Instance();
  if (application && application->GetTerminated()) return;
  // A repeated event while the notice is up must not open it a second time.
  if (!form_ || form_->Focused() || form_->GetVisible()) return;
  form_->ShowModal();
}

void TGuiOstrzezenieNieuprawnienia::OnFormShow(QObject*) {
  if (cancel_) cancel_->SetFocus();
}

void TGuiOstrzezenieNieuprawnienia::OnOkClick(QObject*) {
  auto* vexo2 = dynamic_cast<TVexo_v2*>(model_.get());
  // Granted before the form closes, so the writes are already allowed when ShowModal returns.
  if (vexo2 && vexo2->GetKontroler()) vexo2->GetKontroler()->GrantWrites();
  if (form_) form_->Close();
}

void TGuiOstrzezenieNieuprawnienia::OnCancelClick(QObject*) {
  if (vcl::Application* application = vcl::Application::Instance()) application->Terminate();
}
